#pragma once

#include "feature/spin/ClaimItemsDialog.h"

// The claim of a won wheel segment: its rewards, once or doubled after a rewarded ad.
class SpinEarnDialog : public ClaimItemsDialog {
public:
    static SpinEarnDialog* create(int spinId);

    void onInitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onEarnRewardsFinished() override;

    virtual void updateView() {}
    virtual void onBtnDoubleClicked(eng::ui::Widget* button);
    virtual void onBtnGetClicked(eng::ui::Widget* button);
    virtual void onBtnCloseClicked(eng::ui::Widget*) {}

    void showWillEarnRewards();
    void earnRewards() override;
    int getSpinId() const { return spinId_; }

private:
    explicit SpinEarnDialog(int spinId);
    int spinId_ = 0;
};
