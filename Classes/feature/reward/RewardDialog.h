#pragma once

#include <functional>
#include <string>
#include <vector>

#include "feature/reward/PropRewardInfo.h"
#include "ui/base/BaseEarnDialog.h"

class CsbNode;

// The one dialog that hands out a list of rewards: the items pop in, the player claims them as they
// are or, after a rewarded ad, multiplied, and they fly into the coin bar or the bag. The list is
// granted when the dialog is built; the ad adds count x (multiple - 1) of each item when it pays.
class RewardDialog : public BaseEarnDialog {
public:
    // Grants `rewards` and builds the dialog; null when it cannot be built (the rewards stay granted).
    // claimLabel 0: the claim button reads "label_btn_claim"; 1: "label_btn_claim3", shown after
    // 2 s; anything else keeps the layout's own text.
    static RewardDialog* create(std::vector<PropRewardInfo> rewards, int multiple, bool autoClaim,
                                int claimLabel);
    // The same dialog for rewards the caller has already granted (a purchase is granted when the
    // store confirms it): nothing is added or reported again, and the coin bar counts up from the
    // balance before that grant.
    static RewardDialog* createGranted(std::vector<PropRewardInfo> rewards, int multiple, bool autoClaim,
                                       int claimLabel);

    RewardDialog(std::vector<PropRewardInfo> rewards, int multiple, bool autoClaim, int claimLabel,
                 bool grant = true);

    virtual std::string getFromSource() const { return fromSource; }
    virtual void setFromSource(const std::string& source) { fromSource = source; }
    virtual void updateView() {}
    virtual void onBtnDoubleClicked();
    virtual void onBtnGetClicked();
    virtual void onBtnCloseClicked() {}

    void onEnter() override;
    void onInitView() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onEarnRewardsFinished() override;

    const std::vector<PropRewardInfo>& getRewards() const { return rewards; }
    int getMultiple() const { return multiple; }
    const std::vector<CsbNode*>& getItemNodes() const { return itemNodes; }
    eng::Node* getClaimButton() const { return claimButton; }

    std::function<void()> multipleEarnedCallback;  // run when the multiplied reward has been earned
    std::function<void()> claimCallback;           // run when the plain claim is pressed

    static constexpr int kClaimTag = 20001;
    static constexpr int kMultipleTag = 20002;
    static constexpr int kCloseTag = 10001;

private:
    void buildItems();
    void showDelayedClaimButton();
    void playMultipleAnim();
    void earnRewards();

    std::vector<PropRewardInfo> rewards;
    int multiple = 1;
    bool autoClaim = false;
    int claimLabel = 0;
    std::vector<CsbNode*> itemNodes;
    eng::Node* claimButton = nullptr;
    std::string fromSource;
    bool claimed_ = false;
    bool grantedHere_ = true;  // false for rewards the caller granted (and reported) itself
};
