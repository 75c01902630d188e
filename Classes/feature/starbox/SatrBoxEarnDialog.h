#pragma once

#include <map>
#include <vector>

#include "ui/base/BaseEarnDialog.h"

class CsbNode;

// Opens the next star chest: the chest springs open, its rewards (summed per item) line up, and the
// player takes them once or, after a rewarded ad, twice. Nothing changes until the claim; then the
// chest is saved as opened and its rewards granted before they fly.
class SatrBoxEarnDialog : public BaseEarnDialog {
public:
    static SatrBoxEarnDialog* create();
    SatrBoxEarnDialog();

    void onInitView() override;
    void onEnterView() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onEarnRewardsFinished() override;

    int getMultiple() const { return multiple; }
    const std::map<int, int>& getRewardCounts() const { return rewardCounts; }
    const std::vector<CsbNode*>& getItemNodes() const { return itemNodes; }

    static constexpr int kDoubleTag = 10002;
    static constexpr int kGetTag = 10003;

private:
    void openBox();
    void showRewards();
    void onDoubleClicked();
    void earnRewards();

    int multiple = 2;
    int lastOpened = 0;
    int chestId = 0;
    int chestCost = 0;
    std::map<int, int> rewardCounts;  // item id -> count, ascending ids
    std::vector<CsbNode*> itemNodes;
    eng::Node* box = nullptr;
    eng::Node* boxLight = nullptr;
    bool claimed_ = false;
};
