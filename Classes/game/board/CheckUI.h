#pragma once

#include "ui/base/BaseView.h"

namespace eng::ui {
class Button;
}

// The panel beside the board with the magnifier that switches the whole-board view on and off and,
// for developers ("debug_mode"), two buttons that win or lose the level at once. It slides in when
// play begins and out while a booster is chosen or the level ends.
class CheckUI : public BaseView {
public:
    static CheckUI* create();
    CheckUI();

    void onInitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void forbidTouch(bool block) override;  // swallows touches on the panel's own area only
    void updateView();                      // the magnifier's picture
    void show();
    void hide();

    bool getWatchAll() const { return watchAll; }
    eng::ui::Button* getMagnifierButton() const { return magnifierButton; }

    static constexpr int kMagnifierTag = 20001;
    static constexpr int kWinTag = 20002;
    static constexpr int kFailTag = 20003;

private:
    eng::ui::Button* magnifierButton = nullptr;
    bool watchAll = false;
    eng::Node* touchShield = nullptr;
};
