#pragma once

#include <vector>

#include "feature/dailybonus/DailyReward.h"
#include "ui/base/BaseEarnDialog.h"

class CsbNode;

// The seven-day login bonus: the cycle's days as tiles, today's claimable once (plainly or doubled
// by a rewarded ad), the rewards flying to the coin bar or the bag, and the cycle saved at the
// claim. Opened by the map once a day and by the home button.
class DailybonusDialog : public BaseEarnDialog {
public:
    static DailybonusDialog* create();
    DailybonusDialog();

    static constexpr int kClaimTag = 20001;
    static constexpr int kDoubleTag = 20002;
    static constexpr int kCloseTag = 380;
    static constexpr int kOkTag = 495;

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onEarnRewardsFinished() override;

    int getDayIndex() const { return dayIndex_; }
    bool getCanClaim() const { return canClaim_; }
    int getMultiple() const { return multiple_; }
    eng::Node* getDayNode(int index) const;  // 0..6

private:
    void paintDay(int index);
    void claim();
    void flyReward(int k, const PropRewardInfo& reward);
    void playTodayComplete();
    void playClose();

    int today_ = 0;
    int lastDay_ = 0;
    int dayIndex_ = 0;
    bool canClaim_ = false;
    bool claimed_ = false;
    bool closing_ = false;
    int multiple_ = 2;
    int totalTimes_ = 0;
    std::vector<DailyReward> days_;
    eng::Node* dayNodes_[7] = {};
    CsbNode* rewardLayouts_[7] = {};
    eng::Node* claimGroup_ = nullptr;
};
