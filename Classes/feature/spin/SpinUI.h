#pragma once

#include "ui/base/BaseView.h"

class SpinDialog;
class SpriteText;

// The lucky wheel's button on the home screen's top bar: the spins left today as a badge, the
// cool-down clock between ad spins, and the grant of a prize whose claim was interrupted.
class SpinUI : public BaseView {
public:
    static SpinUI* create();

    void onInitView() override;
    void onInitListners() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    virtual void updateView();
    void onSpinUsed(eng::Ref* object);
    void updateWaitTime(float dt);

    int getSpinsLeft() const { return spinsLeft_; }
    long getCoolDownEnd() const { return coolDownEnd_; }
    bool isGetAnimPlaying() const { return getAnimPlaying_; }

    // "%02d:%02d" of the minutes within the hour and the seconds.
    static std::string coolDownText(long remaining);

private:
    SpinUI();

    int spinsLeft_ = 0;
    long coolDownEnd_ = 0;
    bool getAnimPlaying_ = false;
    eng::Node* button_ = nullptr;
    eng::Node* badgeBg_ = nullptr;
    SpriteText* badge_ = nullptr;
    eng::Node* clock_ = nullptr;
    SpriteText* clockText_ = nullptr;
};
