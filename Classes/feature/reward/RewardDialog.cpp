/*
 * Runs a reward from grant to close. The constructor settles the balance, onInitView picks the
 * captions and pops the items in, and the last item to land either starts the automatic claim or
 * lets touches through. A plain claim, an automatic one and a watched ad all end in earnRewards,
 * which sends the items flying with the current multiple; once they are counted,
 * onEarnRewardsFinished closes the dialog. The flights are display only, since balances change in
 * the constructor and in the ad's success callback.
 */
#include "feature/reward/RewardDialog.h"

#include <cstdio>

#include "data/GameData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/reward/RewardItemNode.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kItemPicture = "res/common/img/reward/item%d.png";
constexpr const char* kOddsFont = "res/dialog/stars/img/fnt_odds/";
constexpr float kItemGap = 0.2f;     // between the items popping in
constexpr float kEarnGap = 0.25f;    // between the items flying off
constexpr float kShakeTime = 2.0f;   // the doubled counts shown before they fly
constexpr float kClaimDelay = 2.0f;  // the delayed claim button

// A caption node takes its language entry as a text, or as a language picture when it is one.
void registerCaption(eng::Node* node, const std::string& key, BaseView::LanTextMap& texts,
                     BaseView::LanSpriteMap& pictures) {
    // A node of neither type, or a missing one, is left unregistered.
    if (auto* text = dynamic_cast<eng::ui::Text*>(node))
        texts[key] = text;
    else if (auto* picture = dynamic_cast<eng::Sprite*>(node))
        pictures[key] = picture;
}

}  // namespace

RewardDialog* RewardDialog::create(std::vector<PropRewardInfo> rewards, int multiple, bool autoClaim,
                                   int claimLabel) {
    auto* dialog = new RewardDialog(std::move(rewards), multiple, autoClaim, claimLabel, true);
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

RewardDialog* RewardDialog::createGranted(std::vector<PropRewardInfo> rewards, int multiple, bool autoClaim,
                                          int claimLabel) {
    auto* dialog = new RewardDialog(std::move(rewards), multiple, autoClaim, claimLabel, false);
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

RewardDialog::RewardDialog(std::vector<PropRewardInfo> list, int times, bool automatic, int label, bool grant)
    : rewards(std::move(list)),
      multiple(times),
      autoClaim(automatic),
      claimLabel(label),
      grantedHere_(grant) {
    setClassName("RewardDialog");
    // A multiple below 2 has nothing to offer, so it takes the one-button layout whatever the
    // claim label is.
    if (multiple < 2)
        csbPath = "res/dialog/reward/ui/RewardDialog1.csb";
    else
        csbPath = claimLabel != 0 ? "res/dialog/reward/ui/RewardDialogx1.csb"
                                  : "res/dialog/reward/ui/RewardDialogx.csb";
    setUsedPlistVec({"res/dialog/stars/plist/reward"});
    goldAddEnabled = false;
    GameData* data = GameData::getInstance(false);
    if (grant) {
        // The base has read the balance already: the coin bar counts up from what the player had.
        for (const PropRewardInfo& r : rewards) data->addItemCount(r.itemId, r.count);
    } else {
        // Only the coins of this list are taken off: with a balance of 700 after a grant of 500,
        // the bar starts at 200.
        int coins = 0;
        for (const PropRewardInfo& r : rewards)
            if (r.itemId == kCoinId && r.count > 0) coins += r.count;
        setShownGold(data->getCurGold() - coins);
    }
}

void RewardDialog::onInitView() {
    BaseEarnDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    // The one-button layout (no multiple to offer) has no doubled claim.
    if (multiple >= 2) convertToSpriteText(csb->getSubNode("root/btns/btnx/txt"), kOddsFont, "*2", 0.f);
    // One full turn every 12 s, without end.
    if (eng::Node* light = csb->getSubNode("root/light"))
        light->runAction(eng::RepeatForever::create(eng::RotateBy::create(12.f, 360.f)));
    buildItems();
    if (autoClaim) {
        // An automatic claim needs no buttons, so the whole group is hidden.
        if (eng::Node* buttons = csb->getSubNode("root/btns")) buttons->setVisible(false);
    }
    claimButton = csb->getSubNode("root/btns/btn1");
    eng::Node* caption = csb->getSubNode("root/btns/btn1/sig");
    if (claimLabel == 1) {
        registerCaption(caption, "label_btn_claim3", lanTextMap, lanSpriteMap);
        if (claimButton) claimButton->setVisible(false);
        // The button stays hidden for these 2 s and then fades in.
        scheduleOnce([this](float) { showDelayedClaimButton(); }, kClaimDelay, "RewardDialog::claimButton");
    } else if (claimLabel == 0) {
        registerCaption(caption, "label_btn_claim", lanTextMap, lanSpriteMap);
    }
    // Comes after the registrations above, so that the caption is already in the maps.
    onChangeLanguage(nullptr);
}

void RewardDialog::buildItems() {
    const int n = static_cast<int>(rewards.size());
    for (int i = 0; i < n; ++i) {
        CsbNode* item = RewardItemNode::create(this, rewards[i], kItemPicture, eng::Vec2(0.f, 0.f));
        if (!item) continue;
        // Items are children of the dialog itself, not of its layout: the grid slots and the
        // flight positions are both in the dialog's space.
        addChild(item, 10);
        itemNodes.push_back(item);
        const bool last = i == n - 1;
        // Starts are 0.2 s apart and an entrance takes 0.41 s, so the third item lands at about
        // 0.81 s. The highest index lands last, which is why only its callback moves the dialog
        // on.
        RewardItemNode::playAppear(item, kItemGap * i, RewardItemNode::gridSlot(i, n), [this, last] {
            if (!last) return;
            if (autoClaim) {
                runAction(eng::Sequence::create(eng::DelayTime::create(1.f), eng::CallFunc::create([this] {
                                                    // An automatic claim pays the plain counts, even
                                                    // when the dialog was built with a larger multiple.
                                                    multiple = 1;
                                                    earnRewards();
                                                }),
                                                nullptr));
                return;
            }
            CsbNode* csb = getCsbNode();
            // Touches come back when "show" finishes, or at once when the layout has no such
            // timeline; otherwise the buttons could not be pressed.
            if (csb && csb->existAnim("show"))
                csb->play("show", false, [this](const std::string& event) {
                    if (event == "finish") forbidTouch(false);
                });
            else
                forbidTouch(false);
        });
    }
}

void RewardDialog::onEnter() {
    BaseEarnDialog::onEnter();
    // Touches wait for the items and the buttons to be in.
    if (!autoClaim) forbidTouch(true);
    // Coins a caller granted before (a purchase) were reported with that grant.
    if (grantedHere_)
        for (const PropRewardInfo& r : rewards) logEventCoinSource(r.itemId, r.count, fromSource, -1);
}

void RewardDialog::showDelayedClaimButton() {
    auto* button = dynamic_cast<eng::ui::Widget*>(claimButton);
    if (!claimButton) return;
    claimButton->setVisible(true);
    claimButton->setOpacity(0);
    // The button ignores touches until its 1 s fade is over. The cast is null when the node is no
    // widget, and then only the fade runs.
    if (button) button->setTouchEnabled(false);
    claimButton->runAction(eng::Sequence::create(eng::FadeIn::create(1.f), eng::CallFunc::create([button] {
                                                     if (button) button->setTouchEnabled(true);
                                                 }),
                                                 nullptr));
}

void RewardDialog::onBtnClicked(eng::ui::Widget* button) {
    // Once a claim has begun, further presses are ignored.
    if (!button || claimed_) return;
    // Blocked before the tag is looked at. Both claims keep the block until onExitView, unless the
    // ad fails; the close and default branches lift it themselves.
    GameHub::get()->forbidTouch(true);
    switch (button->getTag()) {
        case kClaimTag:
            onBtnGetClicked();
            break;
        case kMultipleTag:
            onBtnDoubleClicked();
            break;
        case kCloseTag:
            onBtnCloseClicked();
            GameHub::get()->forbidTouch(false);
            break;
        default:
            // A button the dialog does not know must not leave the game without touches.
            GameHub::get()->forbidTouch(false);
            break;
    }
}

void RewardDialog::onBtnGetClicked() {
    if (claimCallback) claimCallback();
    // earnRewards multiplies by this field, so a plain claim resets it to show just what was
    // granted.
    multiple = 1;
    earnRewards();
}

void RewardDialog::onBtnDoubleClicked() {
    // The placement is the one the dialog's opener set.
    showRewardedAd(
        this, "",
        [this] {
            if (multipleEarnedCallback) multipleEarnedCallback();
            GameData* data = GameData::getInstance(false);
            for (const PropRewardInfo& r : rewards) {
                // The plain count was granted earlier, so only the difference is added: a count of
                // 5 at multiple 2 adds 5 more.
                const int extra = r.count * (multiple - 1);
                data->addItemCount(r.itemId, extra);
                logEventCoinSource(r.itemId, extra, fromSource, -1);
                // The ad event carries the full amount, 10 for a count of 5 doubled, and is left
                // out when that is not positive.
                if (r.count * multiple > 0) {
                    char key[32];
                    std::snprintf(key, sizeof(key), "item_%d", r.itemId);
                    UtilsDelegate::getInstance()->logEventAdsReward(key,
                                                                    static_cast<double>(r.count * multiple));
                }
            }
            // The multiple is left as it is, so the flights that follow carry the multiplied
            // counts.
            playMultipleAnim();
        },
        [] { GameHub::get()->forbidTouch(false); });
}

// Shows the multiplied counts before the flight. Balances are already updated by now, so this
// changes labels only.
void RewardDialog::playMultipleAnim() {
    for (CsbNode* item : itemNodes) {
        const PropRewardInfo reward = RewardItemNode::rewardOf(item);
        const int shown = (reward.itemId ? reward.count : 0) * multiple;
        // The label switches at the timeline's "change" event, in the middle of the shake: "*5"
        // becomes "*10" at multiple 2.
        item->play("shake", false, [item, shown](const std::string& event) {
            if (event == "change") RewardItemNode::setCount(item, shown);
        });
    }
    // A fixed wait rather than the end of the shake, so an item without that timeline cannot hold
    // up the claim.
    runAction(eng::Sequence::create(eng::DelayTime::create(kShakeTime),
                                    eng::CallFunc::create([this] { earnRewards(); }), nullptr));
}

// Starts the flights of the claim, once per dialog. It expects the multiple to be settled: 1 for a
// plain or automatic claim, the original value after the ad.
void RewardDialog::earnRewards() {
    if (claimed_) return;
    claimed_ = true;
    // Set before the first flight starts, as the dialog is finished when this many rewards have
    // been counted.
    pendingRewards = static_cast<int>(itemNodes.size());
    // With no item nodes no flight would ever report back, so the finish check is made directly.
    if (pendingRewards == 0) {
        checkEarnRewardsFinish();
        return;
    }
    for (size_t i = 0; i < itemNodes.size(); ++i) {
        CsbNode* item = itemNodes[i];
        // The reward as given, even when the item picture (and so its tags) is missing.
        const PropRewardInfo reward = i < rewards.size() ? rewards[i] : RewardItemNode::rewardOf(item);
        // Flights start 0.25 s apart, in list order.
        RewardItemNode::playEarn(this, item, reward.itemId, reward.count * multiple,
                                 kEarnGap * static_cast<float>(i));
    }
    if (CsbNode* csb = getCsbNode()) csb->play("hide", false);
}

void RewardDialog::onEarnRewardsFinished() {
    // Posted before closing, so the top bar is told of the new balance when the animations are
    // done.
    postNoti("game_update_top_info");
    close();
}

void RewardDialog::onExitView() {
    // Lifts the block that a claim leaves in place, however the dialog comes to be removed.
    GameHub::get()->forbidTouch(false);
    BaseEarnDialog::onExitView();
}
