#pragma once

#include <vector>

#include "feature/spin/SpinConfigMgr.h"
#include "ui/base/BaseEarnDialog.h"

// The lucky wheel: eight segments, one spin per opening (the free one first, then one paid with a
// rewarded ad), a draw by weight, six seconds of turning with running lights onto the drawn
// segment, then its claim dialog.
class SpinDialog : public BaseEarnDialog {
public:
    static SpinDialog* create();

    void onInitView() override;
    void onChangeLanguage(eng::Ref* object) override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onExitView() override;

    virtual void updateView();
    void onSpinBtnClicked();
    void playSpinAnim();
    void showReward(int index);
    void updateWaitlights(float dt);

    // The turn that brings segment `index` under the pointer: five full turns less 45 degrees a segment.
    static float turnAngleFor(int index) { return 1800.f - 45.f * static_cast<float>(index); }
    // The running light lit for a wheel rotation: one of four, a quarter each 30 degrees.
    static int runningLightFor(float rotation) { return static_cast<int>(rotation / 30.f) % 4; }

    int getMode() const { return mode_; }  // 1 a free spin, 2 an ad spin, 0 none left
    int getDrawnIndex() const { return drawn_; }
    eng::Node* getWheel() const { return wheel_; }

    static constexpr float kTurnTime = 6.f;
    static constexpr float kIdleLightsInterval = 0.6f;

private:
    SpinDialog();
    void setLights(int period, int phase);

    std::vector<SpinData> rows_;
    int mode_ = 0;
    int drawn_ = -1;
    eng::Node* title_ = nullptr;
    eng::Node* spinLabel_ = nullptr;
    eng::Node* adIcon_ = nullptr;
    eng::Node* wheel_ = nullptr;
    eng::Node* spinButton_ = nullptr;
    eng::Node* closeButton_ = nullptr;
    eng::Node* lights_ = nullptr;
    std::vector<eng::Node*> segments_;
};
