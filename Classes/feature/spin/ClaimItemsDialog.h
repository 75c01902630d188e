#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "feature/reward/PropRewardInfo.h"
#include "ui/base/BaseEarnDialog.h"

class CsbNode;

// The claim dialogs of the wheel and the Christmas tree: the reward items pop in 0.2 s apart, the
// claim buttons show when the last one lands, a rewarded ad doubles the counts with a shake, and
// the claim flies the items 0.25 s apart into the coin bar or the bag. The rewards are granted at
// the claim itself, before any flight, so leaving the game mid-animation loses nothing.
class ClaimItemsDialog : public BaseEarnDialog {
public:
    int getMultiple() const { return multiple; }
    const std::vector<CsbNode*>& getItemNodes() const { return itemNodes; }
    const std::vector<PropRewardInfo>& getRewards() const { return rewards; }

    void onExitView() override;

    static constexpr float kItemDelay = 0.2f;
    static constexpr float kEarnDelay = 0.25f;
    static constexpr float kDoubleShowTime = 2.f;

protected:
    ClaimItemsDialog();

    // One "res/dialog/stars/ui/RewardItem.csb" per reward, picture `pictureFormat` of its item id,
    // starting at (0, startY) and landing on a row at height `rowY`; the last calls showOprateBtn.
    void buildRewardItems(const char* pictureFormat, float startY, float rowY);
    virtual void showOprateBtn();  // the layout's "show"; its "finish" frees the touches
    virtual void hideOprateBtn();
    // The doubled claim: a rewarded ad for `reason`; when rewarded, multiple 2 and the shake.
    void watchAdToDouble(const std::string& reason);
    void playMultipleAnim();  // every item shakes to its doubled count; 2 s later earnRewards
    virtual void earnRewards() = 0;
    // The flights of the items, 0.25 s apart, once the rewards are granted; the base tells
    // onEarnRewardsFinished when every one has been shown.
    void flyRewards();
    eng::Vec2 goldTarget() const;

    std::vector<PropRewardInfo> rewards;
    std::vector<CsbNode*> itemNodes;
    int multiple = 1;
    bool claimed = false;
};
