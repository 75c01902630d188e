/*
 * Offers to continue a level for gold or for a rewarded ad, or to decline. The constructor copies
 * the gold, the price and the revives left; onInitView shows them and disables what cannot be
 * used, and touch stays off until the entry animation ends. The three outcomes share decided_, so
 * only the first one takes effect. A revive is announced by notification before the dialog closes,
 * while declining leads to an interstitial and then the fail dialog's notification.
 */
#include "ui/dialog/ReviveDialog.h"

#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Widget.h"
#include "sdk/AdsDelegate.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/dialog/LevelDialogText.h"
#include "utils/Global_Func.h"

namespace {

// A level with a coin target is reported under the challenge names, both for the gold spent and
// for the ad placement.
bool challengeLevel() {
    const LevelData* level = GameData::getInstance(false)->getLevelData();
    return level && level->targetType == LEVEL_TARGET_COINS;
}

int levelDataId(int fallback) {
    const LevelData* level = GameData::getInstance(false)->getLevelData();
    return level ? level->id : fallback;
}

}  // namespace

ReviveDialog* ReviveDialog::create() {
    return eng::createAutoreleased<ReviveDialog>();
}

ReviveDialog::ReviveDialog() {
    UtilsDelegate::getInstance()->crashlyticsLog("ReviveDialog");
    setClassName("ReviveDialog");
    csbPath = "res/dialog/revive/ui/ReviveDialog.csb";
    setDialogType(GAME_DIALOG_NONE);
    setPopAnim(false);
    setUsedPlistVec({"res/game/plist/revive"});
    setSupportBackKeyClose(false);
    GameData* data = GameData::getInstance(false);
    // The gold read here serves the display and the first button state. onClickBtnPlayOn reads the
    // balance again before it takes anything.
    gold_ = data->getCurGold();
    cost_ = data->getReviveNeedGoldCount();
    goldRevivesLeft_ = data->getRetainGoldReviveCount();
    adRevivesLeft_ = data->getRetainAdsReviveCount();
    levelId_ = data->getCurLevelId();
}

ReviveDialog::~ReviveDialog() {
    // The listener sits on the shared ads object and outlives this dialog unless it is cleared
    // here. onClickBtnContinue is where it gets set.
    AdsDelegate::getInstance()->rewardAdsShowedListener = nullptr;
}

// Works apart from setButtonsTouch. This marks whether an offer can be used at all, while touch is
// only held back during the entry animation, so switching touch on does not revive a spent offer.
void ReviveDialog::setButtonUsable(eng::ui::Widget* button, bool usable) {
    if (!button) return;
    node_gray(button, !usable);
    button->setEnabled(usable);
}

void ReviveDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    goldButton_ = dynamic_cast<eng::ui::Widget*>(csb->getSubNode("btn_gold"));
    adButton_ = dynamic_cast<eng::ui::Widget*>(csb->getSubNode("btn_ads"));
    closeButton_ = dynamic_cast<eng::ui::Widget*>(csb->getSubNode("btn_close"));
    // Each button goes to its own handler, never through the base close handling.
    if (goldButton_) goldButton_->addClickEventListener([this](eng::Ref* s) { onClickBtnPlayOn(s); });
    if (adButton_) adButton_->addClickEventListener([this](eng::Ref* s) { onClickBtnContinue(s); });
    if (closeButton_) closeButton_->addClickEventListener([this](eng::Ref* s) { onClickBtnClose(s); });
    goldLabel_ = csb->getSubNode("gold/num");
    setBitmapText(goldLabel_, std::to_string(gold_), 0.f);
    clearLanNodeInfo();
    lanSpriteMap["label_revive_title"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("Node_4/title"));
    lanSpriteMap["label_btn_play_2"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("btn_gold/ico"));
    lanSpriteMap["label_btn_continue"] = dynamic_cast<eng::Sprite*>(csb->getSubNode("btn_ads/sel/txt"));
    onChangeLanguage(nullptr);
    eng::Node* price = csb->getSubNode("btn_gold/gold/num");
    setBitmapText(price, std::to_string(cost_), -5.f);
    // Gold revival needs both a revive left and enough gold for the price: 150 gold against a
    // price of 200 greys the button, and the price changes to the other font.
    if (goldRevivesLeft_ <= 0 || gold_ < cost_) {
        setButtonUsable(goldButton_, false);
        if (auto* label = dynamic_cast<eng::ui::TextBMFont*>(price))
            label->setFntFile("font/score_relive.fnt");
    }
    if (adRevivesLeft_ <= 0) setButtonUsable(adButton_, false);
    // The counters are clamped for display, so a stored count below zero shows as 0. The stored
    // value itself is not changed.
    setBitmapText(csb->getSubNode("btn_gold/retain/value"), std::to_string(std::max(0, goldRevivesLeft_)),
                  0.f);
    setBitmapText(csb->getSubNode("btn_ads/retain/value"), std::to_string(std::max(0, adRevivesLeft_)), 0.f);
    // Comes last, once the three buttons are bound. onEnterView turns touch back on, so a tap
    // cannot decide the offer while the buttons are still moving in.
    setButtonsTouch(false);
}

void ReviveDialog::onInitListners() {
    BaseDialog::onInitListners();
    addNotiListner(callfuncO_selector(ReviveDialog::onRewardAdsChangeState), "ads_reward_change_state");
}

// A translated picture can differ in width, so the icon and text of the ad button are placed again
// after the base has handled the language.
void ReviveDialog::onChangeLanguage(eng::Ref* object) {
    BaseDialog::onChangeLanguage(object);
    if (CsbNode* csb = getCsbNode())
        centrePair(csb->getSubNode("btn_ads/sel/ico"), csb->getSubNode("btn_ads/sel/txt"), 5.f);
}

void ReviveDialog::setButtonsTouch(bool on) {
    for (eng::ui::Widget* button : {goldButton_, adButton_, closeButton_})
        if (button) button->setTouchEnabled(on);
}

void ReviveDialog::onEnterView() {
    BaseDialog::onEnterView();
    CsbNode* csb = getCsbNode();
    eng::Timeline* line = csb ? csb->getCsbTimeline() : nullptr;
    // Without its entry animation the offer is usable at once rather than never.
    if (!line) {
        setButtonsTouch(true);
        return;
    }
    csb->play(0, false, [this](const std::string& event) {
        if (event == "finish") setButtonsTouch(true);
    });
}

// Posted on leaving rather than in the handlers, so one place covers gold, ad and decline alike.
void ReviveDialog::onExitView() {
    postNoti("noti_game_close_revive_wait");
}

// The balance is checked afresh, as it may have changed since the dialog was built. Counts, gold
// and the new price are stored before the notifications, so listeners read the updated values. The
// price doubles with each use: a revive that costs 100 stores 200 for the next. The reported count
// is taken after the decrement, so the first gold revive of a level is number 1.
void ReviveDialog::onClickBtnPlayOn(eng::Ref*) {
    GameData* data = GameData::getInstance(false);
    if (decided_ || goldRevivesLeft_ <= 0 || data->getCurGold() < cost_) return;
    decided_ = true;
    goldRevivesLeft_ -= 1;
    data->setRetainGoldReviveCount(goldRevivesLeft_);
    data->setCurGold(data->getCurGold() - cost_);
    data->setReviveNeedGoldCount(cost_ * 2);
    postNoti("revive_use_gold_revive");
    postNoti("game_update_top_info");
    UtilsDelegate::getInstance()->logEventNameII("revive_gold", "now_level", levelId_, "count",
                                                 kGoldRevivesPerLevel - goldRevivesLeft_);
    logEventCostCoinSource(1, cost_, challengeLevel() ? "challenge_revive" : "level_revive",
                           levelDataId(levelId_));
    close();
}

// Does not set decided_: the offer is settled only when the ad has been watched. If the ad ends
// without a reward, the gold and close buttons still work and no revive is used up.
void ReviveDialog::onClickBtnContinue(eng::Ref*) {
    if (decided_ || adRevivesLeft_ <= 0) return;
    AdsDelegate::getInstance()->rewardAdsShowedListener = [](const std::string&) {};
    showRewardedAd(
        this, challengeLevel() ? "revive_challenge" : "revive", [this] { onAdReviveWatched(); }, nullptr);
}

// Checks decided_ again, because another outcome may have been taken between the tap and the
// reward. With one ad revive available, the decrement leaves 0 and the reported count is 1 - 0 =
// 1.
void ReviveDialog::onAdReviveWatched() {
    if (decided_) return;
    decided_ = true;
    adRevivesLeft_ -= 1;
    GameData::getInstance(false)->setRetainAdsReviveCount(adRevivesLeft_);
    postNoti("revive_watch_ads_revive");
    // The number of this ad revive in the level, as the gold revive counts its own.
    UtilsDelegate::getInstance()->logEventNameII("revive_ad", "now_level", levelId_, "count",
                                                 1 - adRevivesLeft_);
    UtilsDelegate::getInstance()->logEventAdsReward("item_110", 1);
    close();
}

// Sends the base dialog's close request through the same path as the close button, so it too is
// settled once and leads on to the fail notification.
void ReviveDialog::onClickClose() {
    onClickBtnClose(nullptr);
}

// Setting decided_ first means a second tap cannot queue a second interstitial. The delayed
// function captures nothing from the dialog, which may be gone when it runs 0.1 seconds later.
void ReviveDialog::onClickBtnClose(eng::Ref*) {
    if (decided_) return;
    decided_ = true;
    setMaskFadeOut(false);
    close();
    // On the running scene, not on this dialog: its timers go with it. The interstitial's result only
    // posts, and only a board still in the scene answers with the fail dialog.
    delay_func(
        [] {
            AdsDelegate::getInstance()->showInterstitialAds([](int, const std::string&) {
                eng::NotificationCenter::getInstance()->postNotification("noti_game_show_fail_dialog");
            });
        },
        0.1f, nullptr);
}

// The revives left decide, not the posted object, so a change in the ad state cannot bring back an
// ad offer that is used up.
void ReviveDialog::onRewardAdsChangeState(eng::Ref*) {
    setButtonUsable(adButton_, adRevivesLeft_ > 0);
}
