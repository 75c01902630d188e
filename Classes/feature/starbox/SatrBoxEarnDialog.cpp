/*
 * Plays the opening of the next star chest and books its rewards when the player claims them. The
 * constructor fixes which chest it is, then openBox leads to showRewards, which lines the items up
 * and finally lets the buttons in. A claim, single or doubled by an ad, ends in earnRewards, which
 * checks the saved progress again, stores everything and only then starts the flights. Touch is
 * locked during the animations and unlocked once the buttons are in, so each path that locks it
 * needs a matching release; onExitView is the last one.
 */
#include "feature/starbox/SatrBoxEarnDialog.h"

#include <cstdio>

#include "data/GameData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "feature/reward/RewardItemNode.h"
#include "feature/starbox/StarBoxDataMgr.h"
#include "sdk/AdsDelegate.h"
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
constexpr const char* kBoxAnim = "res/game/ui/Animation/anim93_Starsbox.csb";
constexpr const char* kLightAnim = "res/game/ui/Animation/anim94_Starsboxlight.csb";
constexpr const char* kItemPicture = "res/dialog/stars/img/items/item%d.png";
constexpr float kRowY = 355.f;
}  // namespace

SatrBoxEarnDialog* SatrBoxEarnDialog::create() {
    return eng::createAutoreleased<SatrBoxEarnDialog>();
}

SatrBoxEarnDialog::SatrBoxEarnDialog() {
    setClassName("SatrBoxEarnDialog");
    csbPath = "res/dialog/stars/ui/StarBoxEarnDialog.csb";
    setDialogType(GAME_DIALOG_STAR_BOX);
    setMaskOpacity(200);
    setUsedPlistVec({"res/home/plist/dialog_starbox", "res/dialog/stars/plist/reward"});
    goldAddEnabled = false;
    lastOpened = GameData::getInstance(false)->getLastEarnStarBoxId();
    // Chests open strictly in order, so the next one is the last opened id plus one. Past the end
    // of the table this is an empty chest with id 0, which earnRewards refuses.
    const StarBoxData chest = StarBoxDataMgr::getInstance(false)->getStarBoxData(lastOpened + 1);
    chestId = chest.id;
    chestCost = chest.star;
    // Entries for the same item are added up: 5 and 10 of one id become a single item node showing
    // 15.
    for (const PropRewardInfo& r : chest.items) rewardCounts[r.itemId] += r.count;
}

void SatrBoxEarnDialog::onInitView() {
    BaseEarnDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    box = csb->getSubNode("root/box");
    boxLight = csb->getSubNode("root/boxlight");
    if (box) box->setScale(0.9f);
    if (boxLight) boxLight->setVisible(false);
    char odds[16];
    // multiple still has its initial value 2 here, so the button reads "*2"; a plain claim lowers
    // it to 1 later.
    std::snprintf(odds, sizeof(odds), "*%d", multiple);
    convertToSpriteText(csb->getSubNode("root/btn_double/txt"), "res/dialog/stars/img/fnt_odds/", odds, 0.f);
    if (auto* caption = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/btn_get/sig")))
        lanTextMap["label_btn_claim"] = caption;
    onChangeLanguage(nullptr);
    AdsDelegate::getInstance()->setVideoAdsReason("chest_multi");
    openBox();
}

void SatrBoxEarnDialog::openBox() {
    eng::Timeline* line = box ? CsbActMgr::getInstance()->createTimeLine(kBoxAnim) : nullptr;
    // Without a box node or an "open" animation no "finish" event would ever come, so the rewards
    // are shown straight away.
    if (!line || !line->hasAnimation("open")) {
        showRewards();
        return;
    }
    box->runAction(line);
    line->setFrameEventCallFunc([this](const std::string& event) {
        if (event == "finish") showRewards();
    });
    line->play("open", false);
    Audio::getInstance()->playEffect("audio/e_Box");
}

void SatrBoxEarnDialog::showRewards() {
    // The empty list marks the first call, so a repeated event does not start a second light
    // timeline on the same node.
    if (boxLight && itemNodes.empty()) {
        if (eng::Timeline* light = CsbActMgr::getInstance()->createTimeLine(kLightAnim)) {
            boxLight->runAction(light);
            light->gotoFrameAndPlay(0, true);
        }
        boxLight->setVisible(true);
    }
    if (!itemNodes.empty()) return;  // the box's event came twice
    const int n = static_cast<int>(rewardCounts.size());
    int i = 0;
    // Last step of the entrance: touch comes back when the "show" animation finishes, or
    // immediately if the layout has none. It is copied into the item callbacks below, which run
    // after this method has returned.
    auto buttonsIn = [this] {
        CsbNode* csb = getCsbNode();
        if (csb && csb->existAnim("show"))
            csb->play("show", false, [](const std::string& event) {
                if (event == "finish") GameHub::get()->forbidTouch(false);
            });
        else
            GameHub::get()->forbidTouch(false);
    };
    // A chest without rewards has no last item to trigger this step, so it is called directly.
    if (n == 0) buttonsIn();
    for (const auto& [id, count] : rewardCounts) {
        CsbNode* item = RewardItemNode::create(this, {id, count}, kItemPicture, eng::Vec2(0.f, 40.f));
        if (!item) {
            ++i;
            continue;
        }
        addChild(item, 10);
        itemNodes.push_back(item);
        // Three items get the offsets 0, 0.2 and 0.4, and just the third one's callback brings the
        // buttons in.
        const bool last = i == n - 1;
        RewardItemNode::playAppear(item, 0.2f * i, RewardItemNode::rowSlot(i, n, kRowY), [last, buttonsIn] {
            if (last) buttonsIn();
        });
        ++i;
    }
}

void SatrBoxEarnDialog::onEnterView() {
    BaseEarnDialog::onEnterView();
    GameHub::get()->forbidTouch(true);
    StarBoxDataMgr::getInstance(false)->setUnlockStarBoxState(true);
}

void SatrBoxEarnDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button || claimed_) return;
    // Locked before the tag is looked at, so no second tap can slip in during the ad or the
    // flights. An unknown tag must therefore unlock again below.
    GameHub::get()->forbidTouch(true);
    if (isCloseButton(button)) {
        BaseEarnDialog::onBtnClicked(button);  // closes; the chest stays to be opened
        return;
    }
    if (button->getTag() == kGetTag) {
        multiple = 1;
        earnRewards();
    } else if (button->getTag() == kDoubleTag) {
        onDoubleClicked();
    } else {
        GameHub::get()->forbidTouch(false);
    }
}

void SatrBoxEarnDialog::onDoubleClicked() {
    showRewardedAd(
        this, "chest_multi",
        [this] {
            // Runs after the ad has been rewarded. This part only changes the numbers on display
            // and logs them; the items are granted by earnRewards at the end of the delay.
            multiple = 2;
            for (CsbNode* item : itemNodes) {
                const PropRewardInfo reward = RewardItemNode::rewardOf(item);
                const int amount = reward.count * multiple;
                item->play("shake", false, [item, amount](const std::string& event) {
                    // The label switches at the "change" frame of the shake, so the new amount
                    // appears in the middle of the movement.
                    if (event == "change") RewardItemNode::setCount(item, amount);
                });
                if (reward.itemId && amount >= 1) {
                    char key[32];
                    std::snprintf(key, sizeof(key), "item_%d", reward.itemId);
                    UtilsDelegate::getInstance()->logEventAdsReward(key, amount);
                }
            }
            // Two seconds leave the player time to see the doubled numbers. claimed_ is still
            // false during this wait, so the touch lock is what holds off another claim.
            runAction(eng::Sequence::create(eng::DelayTime::create(2.f),
                                            eng::CallFunc::create([this] { earnRewards(); }), nullptr));
        },
        [] { GameHub::get()->forbidTouch(false); });
}

void SatrBoxEarnDialog::earnRewards() {
    if (claimed_) return;
    claimed_ = true;
    GameData* data = GameData::getInstance(false);
    StarBoxDataMgr* boxes = StarBoxDataMgr::getInstance(false);
    // Progress is computed anew from the saved stars, not taken from when the dialog was built. If
    // another dialog has opened this chest meanwhile, the saved last id no longer equals
    // lastOpened.
    const StarBoxProgress progress = boxes->computeProgress(StarBoxDataMgr::savedStarCount());
    // Only a chest the stars have filled opens: the dialog shown too early (or twice) grants nothing.
    const bool earnable =
        chestId != 0 && progress.earnable >= 1 && data->getLastEarnStarBoxId() == lastOpened;
    if (!earnable) {
        close();
        return;
    }
    // The chest is saved as opened and every reward granted at once, before anything flies: an end
    // of the game in the middle of the flights loses nothing.
    data->setLastEarnStarBoxId(lastOpened + 1);
    // Spent stars add up over the chests: 30 used and a chest of 20 make 50, which computeProgress
    // subtracts to get the stars available.
    data->setUsedStarCnt(data->getUsedStarCnt() + chestCost);
    for (const auto& [id, count] : rewardCounts) {
        data->addItemCount(id, count * multiple);
        logEventCoinSource(id, count * multiple, "star_box", -1);
    }
    pendingRewards = static_cast<int>(itemNodes.size());
    // With no item nodes the loop below starts no flight that could report its end, so the finish
    // check is made here.
    if (pendingRewards == 0) checkEarnRewardsFinish();
    int i = 0;
    for (CsbNode* item : itemNodes) {
        PropRewardInfo reward = RewardItemNode::rewardOf(item);
        RewardItemNode::playEarn(this, item, reward.itemId, reward.count * multiple,
                                 0.25f * static_cast<float>(i++));
    }
    if (box) {
        if (eng::Timeline* line = CsbActMgr::getInstance()->createTimeLine(kBoxAnim)) {
            // The opening timeline is removed first, so that it does not drive the box together
            // with the closing one.
            box->stopAllActions();
            box->runAction(line);
            line->play("close", false);
        }
    }
    if (boxLight) boxLight->setVisible(false);
    if (CsbNode* csb = getCsbNode()) csb->play("hide", false);
}

void SatrBoxEarnDialog::onEarnRewardsFinished() {
    postNoti("noti_update_starbox_status");
    close();
}

void SatrBoxEarnDialog::onExitView() {
    GameHub::get()->forbidTouch(false);
    BaseEarnDialog::onExitView();
}
