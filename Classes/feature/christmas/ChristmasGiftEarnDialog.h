#pragma once

#include "feature/spin/ClaimItemsDialog.h"

class ChristmasConfig;

// A bought gift of the Christmas tree bursting open: its rewards, claimed once or, for every gift
// but the first, doubled after a rewarded ad. The claim pays the sweets and makes the next gift
// current before anything flies.
class ChristmasGiftEarnDialog : public ClaimItemsDialog {
public:
    // `multiple`: the doubling offered (below 2: the single claim only); the flag has no effect;
    // claimLabel 1 with doubling offered shows the plain claim 2 s late.
    static ChristmasGiftEarnDialog* create(int multiple, bool unused, int claimLabel);

    virtual void setChristmasConfig(ChristmasConfig* gift);
    virtual ChristmasConfig* getChristmasConfig() const { return gift_; }

    void onInitView() override;
    void onEnterView() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onEarnRewardsFinished() override;

    void onBtnDoubleClicked();
    void onBtnClaimClicked();
    void playStarBoxShowAnim();
    void onDelayShowClaim(float dt);
    void showWillEarnRewards();
    void earnRewards() override;

    int getOfferedMultiple() const { return offered_; }

    static constexpr int kClaimTag = 10003;
    static constexpr int kDoubleTag = 10002;

private:
    ChristmasGiftEarnDialog(int offered, int claimLabel);

    int offered_ = 1;
    int claimLabel_ = 0;
    ChristmasConfig* gift_ = nullptr;
    eng::Node* box_ = nullptr;
    eng::Node* particle_ = nullptr;
    eng::Node* claimButton_ = nullptr;
};
