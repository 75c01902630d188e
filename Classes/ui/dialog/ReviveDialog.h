#pragma once

#include "ui/base/BaseDialog.h"

namespace eng::ui {
class Widget;
}

// The revive offer when a level runs out of shots: a gold revive (200, 400, 800 within a level, 3
// a level) or one rewarded-ad revive. Closing it without a revive leads, after an interstitial,
// to the fail dialog.
class ReviveDialog : public BaseDialog {
public:
    static ReviveDialog* create();
    ReviveDialog();
    ~ReviveDialog() override;

    void onInitView() override;
    void onInitListners() override;
    void onChangeLanguage(eng::Ref* object) override;
    void onEnterView() override;
    void onExitView() override;
    void onClickClose() override;  // the back key and the base close paths close without a revive

    void onClickBtnPlayOn(eng::Ref* sender);    // gold revive
    void onClickBtnContinue(eng::Ref* sender);  // ad revive
    void onClickBtnClose(eng::Ref* sender);
    void onRewardAdsChangeState(eng::Ref* sender);

    void useGoldRevive() { onClickBtnPlayOn(nullptr); }
    void watchAdsRevive() { onClickBtnContinue(nullptr); }

    eng::ui::Widget* getGoldButton() const { return goldButton_; }
    eng::ui::Widget* getAdButton() const { return adButton_; }
    eng::ui::Widget* getCloseButton() const { return closeButton_; }
    int getCost() const { return cost_; }

    static constexpr int kGoldRevivesPerLevel = 3;

private:
    void setButtonsTouch(bool on);
    void onAdReviveWatched();
    void setButtonUsable(eng::ui::Widget* button, bool usable);

    eng::ui::Widget* goldButton_ = nullptr;
    eng::ui::Widget* adButton_ = nullptr;
    eng::ui::Widget* closeButton_ = nullptr;
    eng::Node* goldLabel_ = nullptr;
    int gold_ = 0;
    int cost_ = 200;
    int goldRevivesLeft_ = 3;
    int adRevivesLeft_ = 1;
    int levelId_ = 1;
    bool decided_ = false;
};
