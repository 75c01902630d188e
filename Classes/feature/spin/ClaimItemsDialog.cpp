/*
 * Builds the reward items of a claim, doubles them after a rewarded ad, and flies them to the gold
 * icon. The counts in rewards stay single throughout; multiple is applied wherever an amount is
 * shown, logged or flown. A doubled claim runs from watchAdToDouble through playMultipleAnim to
 * the subclass's earnRewards. Touches stay blocked across these steps, and the paths that end
 * without a claim free them again.
 */
#include "feature/spin/ClaimItemsDialog.h"

#include <cstdio>

#include "engine/scene/Sprite.h"
#include "feature/reward/RewardItemNode.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

ClaimItemsDialog::ClaimItemsDialog() {
    goldAddEnabled = false;
}

void ClaimItemsDialog::buildRewardItems(const char* pictureFormat, float startY, float rowY) {
    const int n = static_cast<int>(rewards.size());
    for (int i = 0; i < n; ++i) {
        CsbNode* item = RewardItemNode::create(this, rewards[i], pictureFormat, eng::Vec2(0.f, startY));
        if (!item) continue;
        addChild(item, 10);
        itemNodes.push_back(item);
        // Only the item of the last reward brings up the buttons. With three rewards it starts
        // after 0.4 s, so the others are already on their way.
        const bool last = i == n - 1;
        RewardItemNode::playAppear(item, kItemDelay * static_cast<float>(i),
                                   RewardItemNode::rowSlot(i, n, rowY), [this, last] {
                                       if (last) showOprateBtn();
                                   });
    }
    // With no item built there is no landing to wait for, so the buttons come at once.
    if (itemNodes.empty()) showOprateBtn();
}

void ClaimItemsDialog::showOprateBtn() {
    CsbNode* csb = getCsbNode();
    // Without a "show" animation no "finish" would ever arrive, and the touches would stay
    // blocked.
    if (!csb || !csb->existAnim("show")) {
        GameHub::get()->forbidTouch(false);
        return;
    }
    csb->play("show", false, [](const std::string& event) {
        if (event == "finish") GameHub::get()->forbidTouch(false);
    });
}

void ClaimItemsDialog::hideOprateBtn() {
    if (CsbNode* csb = getCsbNode()) csb->play("hide", false);
}

void ClaimItemsDialog::watchAdToDouble(const std::string& reason) {
    showRewardedAd(
        this, reason,
        [this] {
            if (claimed) {  // claimed plainly meanwhile: the claim stands as it was
                showToast(getLocalString("ads_reward_earn_fail"));
                GameHub::get()->forbidTouch(false);
                return;
            }
            // Must be set before playMultipleAnim, which reads it for the new counts.
            multiple = 2;
            playMultipleAnim();
        },
        [] { GameHub::get()->forbidTouch(false); });
}

void ClaimItemsDialog::playMultipleAnim() {
    for (size_t i = 0; i < itemNodes.size() && i < rewards.size(); ++i) {
        CsbNode* item = itemNodes[i];
        const int amount = rewards[i].count * multiple;
        // The label changes at the animation's "change" event, so a count of 50 turns into 100
        // mid-shake.
        item->play("shake", false, [item, amount](const std::string& event) {
            if (event == "change") RewardItemNode::setCount(item, amount);
        });
        if (amount >= 1) {
            char key[32];
            std::snprintf(key, sizeof key, "item_%d", rewards[i].itemId);
            UtilsDelegate::getInstance()->logEventAdsReward(key, amount);
        }
    }
    // The delay runs from the start of the shakes and doesn't wait for their events.
    delay_func([this] { earnRewards(); }, kDoubleShowTime, this);
}

eng::Vec2 ClaimItemsDialog::goldTarget() const {
    eng::Sprite* icon = getGoldSpriteIcon();
    if (!icon || !icon->getParent()) return eng::Vec2(0.f, 500.f);
    // The icon's position is relative to its own parent, so it goes through world space into this
    // dialog's space, where the items move.
    return convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
}

void ClaimItemsDialog::flyRewards() {
    pendingRewards = static_cast<int>(rewards.size());
    const eng::Vec2 to = goldTarget();
    for (size_t i = 0; i < itemNodes.size() && i < rewards.size(); ++i) {
        CsbNode* item = itemNodes[i];
        const PropRewardInfo reward{rewards[i].itemId, rewards[i].count * multiple};
        // Captured by value, because the flight starts after flyRewards has returned.
        auto fly = [this, item, reward, to] {
            playFlyRewardAnim(reward.itemId, reward.count, item->getPosition(), to, [this, reward] {
                playAddItemAnim(reward.itemId, reward.count);
                if (reward.itemId != kCoinId) playAddPropAnim(true);
            });
        };
        delay_func(
            [item, fly] {
                if (SpriteText* count = RewardItemNode::countLabel(item)) count->setVisible(false);
                // A layout without "earn" sends no event, so its flight starts directly.
                if (!item->existAnim("earn")) {
                    fly();
                    return;
                }
                item->play("earn", false, [fly](const std::string& event) {
                    if (event == "earn") fly();
                });
            },
            kEarnDelay * static_cast<float>(i), this);
    }
    // Items beyond the layouts that could be built still count as shown.
    for (size_t i = itemNodes.size(); i < rewards.size(); ++i) playAddItemAnim(rewards[i].itemId, 0);
    // With no rewards nothing lands to trigger the finish check, so it is made here.
    if (rewards.empty()) checkEarnRewardsFinish();
    hideOprateBtn();
}

void ClaimItemsDialog::onExitView() {
    GameHub::get()->forbidTouch(false);
    BaseEarnDialog::onExitView();
}
