#pragma once

#include "ui/base/BaseDialog.h"

namespace eng::ui {
class Button;
}

// The pause dialog of a level: resume, the music, sound and colour-blind switches, and the way
// home or to a restart through a confirmation.
class PauseDialog : public BaseDialog {
public:
    static PauseDialog* create();
    PauseDialog();

    void onInitView() override;
    void onEnterView() override {}
    void onExitView() override {}
    void onBtnClicked(eng::ui::Widget* button) override;

    // Switches the saved colour-blind setting; every colour ball on screen repaints itself.
    void onClickColor(eng::Ref* object);

    bool isSoundOn() const { return soundOn_; }
    bool isMusicOn() const { return musicOn_; }
    bool isColorBlind() const { return colorBlind_; }

private:
    void refreshToggles();

    eng::ui::Button* soundButton_ = nullptr;
    eng::ui::Button* musicButton_ = nullptr;
    eng::ui::Button* colorButton_ = nullptr;
    bool soundOn_ = true;
    bool musicOn_ = true;
    bool colorBlind_ = false;
};
