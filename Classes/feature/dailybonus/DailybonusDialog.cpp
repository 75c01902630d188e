/*
 * Shows the seven days of the cycle and gives out today's rewards once, single or doubled after a
 * rewarded ad. The constructor settles which day it is and whether it can be claimed, onInitView
 * paints the days, and onBtnClicked leads to claim, directly or through the ad. claim saves and
 * grants everything first and only then schedules the flights and the stamp on the day. Touches
 * are held from the button press on and released when nothing follows, or at the latest in
 * onExitView.
 */
#include "feature/dailybonus/DailybonusDialog.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/dailybonus/DailyRewardConfig.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/Audio.h"
#include "utils/CStrinCfg.h"
#include "utils/CsbActMgr.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kItemPicture = "res/dialog/bonus/img/items/item%d.png";
constexpr float kRewardGap = 0.5f;  // between the rewards flying off
constexpr int kCompleteShown = 45;  // the frame of the complete stamp at rest

// Runs another file's timeline on a node: paused at a frame, or played (looped or once).
eng::Timeline* runTimeline(eng::Node* node, const char* file) {
    if (!node) return nullptr;
    // A timeline still running on the node would go on moving it beside the new one. This stops
    // the node's other actions as well. The result is null without a node or a timeline, so
    // callers test it before choosing a frame.
    node->stopAllActions();
    eng::Timeline* timeline = CsbActMgr::getInstance()->createTimeLine(file);
    if (timeline) node->runAction(timeline);
    return timeline;
}

}  // namespace

DailybonusDialog* DailybonusDialog::create() {
    return eng::createAutoreleased<DailybonusDialog>();
}

DailybonusDialog::DailybonusDialog() {
    setClassName("DailybonusDialog");
    csbPath = "res/dialog/bonus/ui/dailybonusN.csb";
    setDialogType(GAME_DIALOG_DAILY_BONUS);
    setPopAnim(false);
    setExistStatusBar(true);
    setUsedPlistVec({"res/home/plist/dailybonus", "res/dialog/stars/plist/reward"});
    GameData* data = GameData::getInstance(false);
    // Today is fixed when the dialog is built: left open past midnight, it still claims for the
    // day on which it was opened.
    today_ = localDayNumber();
    lastDay_ = data->getLastDailyBonusYDay();
    const DailyBonusDay day = DailyBonusDay::of(today_, lastDay_, data->getDailyBonus());
    dayIndex_ = day.dayIndex;
    canClaim_ = day.canClaim;
    totalTimes_ = QZUserDefault::getInstance()->getIntegerForKey("total_daily_times", 0);
    days_ = DailyRewardConfig::getInstance(false)->getDailyRewards();
}

eng::Node* DailybonusDialog::getDayNode(int index) const {
    return index >= 0 && index < 7 ? dayNodes_[index] : nullptr;
}

void DailybonusDialog::onInitView() {
    BaseEarnDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    for (int i = 0; i < 7; ++i) {
        char path[32];
        std::snprintf(path, sizeof(path), "root/days/day_%d", i + 1);
        dayNodes_[i] = csb->getSubNode(path);
    }
    convertToSpriteText(csb->getSubNode("root/get/btnx/txt"), "res/dialog/stars/img/fnt_odds/",
                        "*" + std::to_string(multiple_), 0.f);
    claimGroup_ = csb->getSubNode("root/get");
    // The claim buttons and the pair of tip and OK button exclude each other: a claimable day
    // shows the first, any other the second.
    if (claimGroup_) claimGroup_->setVisible(canClaim_);
    if (eng::Node* tip = csb->getSubNode("root/tip")) tip->setVisible(!canClaim_);
    if (eng::Node* ok = csb->getSubNode("root/btn_ok")) ok->setVisible(!canClaim_);
    if (auto* sig = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/get/btn1/sig")))
        lanSpriteMap["label_btn_claim"] = sig;
    if (auto* title = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/title/txt")))
        lanSpriteMap["label_bonus_title"] = title;
    if (auto* tip = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/tip")))
        lanTextMap["bonus_received"] = tip;
    onChangeLanguage(nullptr);
    csb->play("open", false);
    // paintDay reads days_[i] unchecked, so both limits are needed here. With a table of five
    // days, the last two nodes stay as the layout has them.
    for (int i = 0; i < static_cast<int>(days_.size()) && i < 7; ++i) paintDay(i);
}

void DailybonusDialog::onInitListners() {
    BaseEarnDialog::onInitListners();
}

// Draws a day entirely from dayIndex_ and canClaim_, so it can be called again after either
// changes. With dayIndex_ 2 and a claim open, days 0 and 1 are masked and stamped, day 2 glows and
// the rest are plain; once canClaim_ is false, day 2 is stamped too.
void DailybonusDialog::paintDay(int i) {
    eng::Node* day = dayNodes_[i];
    if (!day) return;
    CsbNode* csb = getCsbNode();
    const bool isToday = i == dayIndex_;
    const bool claimed = i < dayIndex_ || (isToday && !canClaim_);
    const bool glowing = isToday && canClaim_;
    if (auto* tbg = dynamic_cast<eng::Sprite*>(csb->getSubNode("tbg", day))) {
        // The seventh day has a pair of backgrounds of its own, and each pair has one picture for
        // today and one for other days.
        const char* picture = i == 6 ? (isToday ? "bonus_bottom5" : "bonus_bottom4")
                                     : (isToday ? "bonus_bottom3" : "bonus_bottom2");
        if (auto* frame = get_sprite_frame("res/dialog/bonus/img/%s.png", picture))
            tbg->setSpriteFrame(frame);
    }
    eng::Node* number = csb->getSubNode("day", day);
    // On a repaint the node has already been converted, so only its text is set.
    if (auto* text = dynamic_cast<SpriteText*>(number))
        text->setString(std::to_string(i + 1));
    else
        convertToSpriteText(number, "res/dialog/bonus/img/fnt_day/", std::to_string(i + 1), -2.f);
    if (eng::Node* particle = csb->getSubNode("particle", day)) {
        particle->setLocalZOrder(1);
        particle->setVisible(glowing);
    }
    if (eng::Node* mask = csb->getSubNode("mask", day)) {
        mask->setLocalZOrder(1);
        mask->setVisible(claimed);
    }
    if (eng::Node* complete = csb->getSubNode("complete", day)) {
        // Above the mask, which has order 1, so the stamp is not dimmed by it.
        complete->setLocalZOrder(2);
        complete->setVisible(claimed);
        if (claimed) {
            // A day painted as claimed shows the finished stamp at rest; only playTodayComplete
            // plays it from the start.
            if (eng::Timeline* t = runTimeline(complete, "res/dialog/bonus/ui/anim/complete.csb"))
                t->gotoFrameAndPause(kCompleteShown);
        }
    }
    if (eng::Node* frame = csb->getSubNode("frame", day)) {
        frame->setLocalZOrder(2);
        frame->setVisible(glowing);
        if (glowing) {
            if (eng::Timeline* t = runTimeline(frame, i == 6 ? "res/dialog/bonus/ui/anim/frameB.csb"
                                                             : "res/dialog/bonus/ui/anim/frameS.csb"))
                t->gotoFrameAndPlay(0, true);
        }
    }
    if (glowing && day->getChildByName("light")) {
        if (eng::Timeline* t = runTimeline(day, "res/dialog/bonus/ui/dailyItemS.csb")) t->play("light", true);
    }
    if (eng::Node* item = csb->getSubNode("item", day)) {
        // A repaint builds the rewards anew. The stored pointer is reset together with the
        // children, so flyReward never meets a layout that has been removed.
        item->removeAllChildren();
        rewardLayouts_[i] = nullptr;
        const auto& rewards = days_[static_cast<size_t>(i)].rewards;
        char file[64];
        // The number of rewards picks the layout: three rewards load "reward3.csb", whose nodes
        // are then looked up as ico1 to ico3, mask1 to mask3 and num1 to num3.
        std::snprintf(file, sizeof(file), "res/dialog/bonus/ui/anim/reward%zu.csb", rewards.size());
        CsbNode* layout = rewards.empty() ? nullptr : CsbNode::create(file, false);
        if (layout) {
            item->addChild(layout);
            rewardLayouts_[i] = layout;
            for (size_t j = 1; j <= rewards.size(); ++j) {
                const PropRewardInfo& reward = rewards[j - 1];
                char name[16];
                std::snprintf(name, sizeof(name), "ico%zu", j);
                eng::Node* ico = layout->getSubNode(name);
                std::snprintf(name, sizeof(name), "mask%zu", j);
                eng::Node* mask = layout->getSubNode(name);
                eng::SpriteFrame* picture = get_sprite_frame(kItemPicture, reward.itemId);
                // Without a picture for the item, the layout's own picture stays.
                if (auto* sprite = dynamic_cast<eng::Sprite*>(ico); sprite && picture)
                    sprite->setSpriteFrame(picture);
                if (auto* sprite = dynamic_cast<eng::Sprite*>(mask); sprite && picture)
                    sprite->setSpriteFrame(picture);
                // The tags carry data: flyReward finds the icon a reward starts from by the item
                // id stored here.
                if (ico) ico->setTag(reward.itemId);
                if (mask) mask->setTag(reward.count);
                std::snprintf(name, sizeof(name), "num%zu", j);
                convertToSpriteText(layout->getSubNode(name), "res/dialog/bonus/img/fnt_item/",
                                    "*" + std::to_string(reward.count), -2.f);
            }
            if (glowing) layout->play("show", true);
        }
    }
}

void DailybonusDialog::onEnterView() {
    BaseEarnDialog::onEnterView();
    // Noted as soon as the dialog appears, whether or not the bonus is claimed.
    GameData::getInstance(false)->setDailyCloseFullDay(today_);
}

void DailybonusDialog::onExitView() {
    // Gives back the touches held since the button press, whichever way the dialog was left.
    GameHub::get()->forbidTouch(false);
    BaseEarnDialog::onExitView();
}

void DailybonusDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button || closing_) return;
    const int tag = button->getTag();
    // Only the dialog's own buttons hold touches; any other must not leave the game without them.
    if (tag != kClaimTag && tag != kDoubleTag && tag != kCloseTag && tag != kOkTag) return;
    GameHub* mgr = GameHub::get();
    mgr->forbidTouch(true);
    if (tag == kCloseTag || tag == kOkTag) {
        playClose();
        return;
    }
    // canClaim_ stays true until the flights are over, so claimed_ is what stops a second claim in
    // the meantime.
    if (!canClaim_ || claimed_) {
        mgr->forbidTouch(false);
        return;
    }
    if (tag == kClaimTag) {
        // A field rather than an argument, because the flights that start later read it too.
        multiple_ = 1;
        claim();
        return;
    }
    // The daily bonus tells no consent tip and nothing after an unpaid ad.
    RewardedAdTips tips;
    tips.consentTip = false;
    tips.failToast = false;
    // Only the first callback claims. The second just gives the touches back and leaves claimed_
    // false, so either button can be pressed again.
    showRewardedAd(
        this, "dailybonus",
        [this] {
            multiple_ = 2;
            claim();
        },
        [] { GameHub::get()->forbidTouch(false); }, tips);
}

void DailybonusDialog::claim() {
    if (dayIndex_ < 0 || dayIndex_ >= static_cast<int>(days_.size())) {
        // A table without today's day: nothing to give, and nothing is saved.
        GameHub::get()->forbidTouch(false);
        return;
    }
    claimed_ = true;
    if (claimGroup_) claimGroup_->setVisible(false);
    Audio::getInstance()->playEffect("audio/e_CollectDragon");
    const std::vector<PropRewardInfo> rewards = days_[static_cast<size_t>(dayIndex_)].rewards;

    // The claim is saved and granted before anything animates, so leaving the game during the
    // flights loses nothing.
    GameData* data = GameData::getInstance(false);
    data->setLastDailyBonusYDay(today_);
    // After the seventh day this passes 7. DailyBonusDay::of treats 7 and 0 alike: the seventh day
    // for the rest of today, the first day afterwards.
    data->setDailyBonus(dayIndex_ + 1);
    ++totalTimes_;
    QZUserDefault::getInstance()->setIntegerForKey("total_daily_times", totalTimes_);
    for (const PropRewardInfo& reward : rewards) {
        // The same product is granted and logged: a reward of 3 with the doubling counts as 6 in
        // both.
        const int amount = reward.count * multiple_;
        data->addItemCount(reward.itemId, amount);
        logEventCoinSource(reward.itemId, amount, "daily_bonus", -1);
        if (amount >= 1) {
            char key[32];
            std::snprintf(key, sizeof(key), "item_%d", reward.itemId);
            UtilsDelegate::getInstance()->logEventAdsReward(key, static_cast<double>(amount));
        }
    }
    UtilsDelegate::getInstance()->logEventNameIII("daily_bonus", "continuum", dayIndex_ + 1, "multi",
                                                  multiple_, "total", totalTimes_);

    // Set before any flight is scheduled, one for each reward of the day.
    pendingRewards = static_cast<int>(rewards.size());
    for (size_t k = 0; k < rewards.size(); ++k) {
        const PropRewardInfo reward = rewards[k];
        const int index = static_cast<int>(k);
        // Three rewards leave at 0, 0.5 and 1 s, and the stamp follows at 1.5 s. The reward is
        // captured by value because the local list is gone by then.
        delay_func([this, index, reward] { flyReward(index, reward); }, kRewardGap * static_cast<float>(k),
                   this);
    }
    delay_func(
        [this, empty = rewards.empty()] {
            playTodayComplete();
            // The repaint at the end of the stamp animation reads this and draws the day as
            // claimed instead of glowing.
            canClaim_ = false;
            // A day without rewards has nothing to fly: the dialog closes once the day is stamped.
            if (empty) delay_func([this] { onEarnRewardsFinished(); }, 1.f, this);
        },
        kRewardGap * static_cast<float>(rewards.size()), this);
}

// Shows a reward flying from its icon to the gold icon, whatever the item is. The items were
// already granted in claim, so a missing icon costs only the look: without a start the flight
// begins at (0, 0), and without a target it ends where it began.
void DailybonusDialog::flyReward(int, const PropRewardInfo& reward) {
    const int amount = reward.count * multiple_;
    eng::Vec2 from(0.f, 0.f);
    if (CsbNode* layout = rewardLayouts_[dayIndex_]) {
        for (eng::Node* child :
             layout->getCsbNode() ? layout->getCsbNode()->getChildren() : layout->getChildren()) {
            // The first match wins, so two rewards of the same item would both start from the
            // first icon.
            if (child->getName().find("ico") != std::string::npos && child->getTag() == reward.itemId) {
                // The icon's position is relative to its parent, so it goes through world
                // coordinates into those of the dialog.
                from = convertToNodeSpace(child->getParent()->convertToWorldSpace(child->getPosition()));
                break;
            }
        }
    }
    eng::Vec2 to = from;
    if (eng::Sprite* icon = getGoldSpriteIcon(); icon && icon->getParent())
        to = convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
    const int id = reward.itemId;
    playFlyRewardAnim(id, amount, from, to, [this, id, amount] {
        playAddItemAnim(id, amount);
        if (id != kCoinId) playAddPropAnim(true);
    });
}

void DailybonusDialog::playTodayComplete() {
    eng::Node* day = dayNodes_[dayIndex_];
    if (!day) return;
    CsbNode* csb = getCsbNode();
    const int index = dayIndex_;
    if (eng::Node* complete = csb->getSubNode("complete", day)) {
        complete->setVisible(true);
        if (eng::Timeline* t = runTimeline(complete, "res/dialog/bonus/ui/anim/complete.csb")) {
            // The index is captured because the event arrives after this method has returned. The
            // repaint then leaves the day in its claimed state.
            t->setFrameEventCallFunc([this, index](const std::string& event) {
                if (event == "finish") paintDay(index);
            });
            t->gotoFrameAndPlay(0, false);
        } else {
            paintDay(index);
        }
    }
    if (eng::Node* mask = csb->getSubNode("mask", day)) mask->setVisible(true);
    if (day->getChildByName("light")) {  // only some days have the light
        // Replaces the looping light with the same timeline held at its first frame, which ends
        // the glow.
        if (eng::Timeline* t = runTimeline(day, "res/dialog/bonus/ui/dailyItemS.csb"))
            t->gotoFrameAndPause(0);
    }
    if (eng::Node* frame = csb->getSubNode("frame", day)) frame->setVisible(false);
}

void DailybonusDialog::onEarnRewardsFinished() {
    postNoti("game_update_top_info");
    playClose();
}

void DailybonusDialog::playClose() {
    // Both a button and the end of the rewards lead here, so the flag lets the closing animation
    // start only once.
    if (closing_) return;
    closing_ = true;
    CsbNode* csb = getCsbNode();
    // Without a "close" animation no "finish" event would arrive, so the dialog closes straight
    // away.
    if (!csb || !csb->existAnim("close")) {
        close();
        return;
    }
    csb->play("close", false, [this](const std::string& event) {
        if (event == "finish") close();
    });
}
