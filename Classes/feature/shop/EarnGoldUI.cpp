/*
 * Runs the button that pays coins for a rewarded ad, limited by daily uses and a cool-down. The
 * uses, their day and the cool-down's end live in GameData, shared with the shop; the members are
 * copies that onEarnAdsGold refreshes. A tap renews the day, refreshes the copies and then starts
 * the ad. A watched ad spends a use, sets the cool-down and delivers the coins, and updateView
 * redraws one of three states: used up, ready or cooling down.
 */
#include "feature/shop/EarnGoldUI.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "engine/events/NotificationCenter.h"
#include "engine/ui/Widget.h"
#include "feature/reward/RewardDialog.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {
constexpr const char* kTickKey = "EarnGoldUI::countdown";
}  // namespace

EarnGoldUI* EarnGoldUI::create() {
    return eng::createAutoreleased<EarnGoldUI>();
}

EarnGoldUI::EarnGoldUI() {
    setClassName("EarnGoldUI");
    csbPath = "res/home/ui/EarnGoldView.csb";
    setUsedPlistVec({"res/home/plist/feature_btns"});
    // Done before the copies below are taken, so they start with today's uses.
    refreshDay();
    GameData* data = GameData::getInstance(false);
    lastYDay_ = data->getAdsGoldYDay();
    retainTimes_ = data->getAdsGoldRetainTimes();
}

void EarnGoldUI::refreshDay() {
    GameData* data = GameData::getInstance(false);
    const int today = localDayNumber();
    // A stored day equal to or later than today changes nothing, so a day number that goes
    // backwards brings no new uses.
    if (data->getAdsGoldYDay() >= today) return;
    data->setAdsGoldYDay(today);
    data->setAdsGoldRetainTimes(kDailyUses);
}

std::string EarnGoldUI::formatCountdown(int seconds) {
    // A time already past reads "00:00"; 125 seconds read "02:05".
    if (seconds < 0) seconds = 0;
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d", (seconds / 60) % 60, seconds % 60);
    return text;
}

// Hands the coins to exactly one receiver: the home top bar when it is there to answer, or else a
// reward dialog that grants them as it is built.
void EarnGoldUI::deliverFreeCoins() {
    GameHub* mgr = GameHub::get();
    eng::Node* home = mgr->getHomeRootNode();
    // A hidden or empty home root counts as no home.
    if (home && home->isVisible() && !home->getChildren().empty()) {
        eng::NotificationCenter::getInstance()->postNotification("noti_earn_ads_gold");
        return;
    }
    // No home top bar to answer: the coins would be lost, so they are granted and shown here.
    if (RewardDialog* dialog = RewardDialog::create({{1, kAmount}}, 1, false, 0)) {
        // Set before the dialog is shown, because its onEnter reports the coins under this source.
        dialog->setFromSource("shop");
        mgr->showDialog(dialog);
    }
}

void EarnGoldUI::setLastYDay(int day) {
    // The setters write through to GameData only on a change, which keeps copy and stored value
    // equal.
    if (day == lastYDay_) return;
    lastYDay_ = day;
    GameData::getInstance(false)->setAdsGoldYDay(day);
}

void EarnGoldUI::setRetainTimes(int times) {
    if (times == retainTimes_) return;
    retainTimes_ = times;
    GameData::getInstance(false)->setAdsGoldRetainTimes(times);
}

void EarnGoldUI::onInitView() {
    BaseView::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    csb->clickCallback = [this](eng::ui::Widget* button) { onBtnClicked(button); };
    char coins[32];
    std::snprintf(coins, sizeof(coins), "G  %d", kAmount);
    goldLabel_ =
        convertToSpriteText(csb->getSubNode("btn/n/gold"), "res/home/img/earn_gold/fnt_time/", coins, -1.f);
    countdown_ =
        convertToSpriteText(csb->getSubNode("btn/n/clock/txt"), "res/home/img/time_fnt/", "00:00", 0.f);
    hotLabel_ = convertToSpriteText(csb->getSubNode("hotv"), "res/home/img/earn_gold/fnt_hot/", "", -1.f);
    hotBg_ = csb->getSubNode("hotbg");
    clock_ = csb->getSubNode("btn/n/clock");
    complete_ = csb->getSubNode("btn/n/complete");
    updateView();
}

void EarnGoldUI::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(EarnGoldUI::onEarnAdsGold), "noti_earn_ads_gold");
}

void EarnGoldUI::onEarnAdsGold(eng::Ref*) {
    GameData* data = GameData::getInstance(false);
    // The shop may have spent a use: the button follows the shared counters.
    lastYDay_ = data->getAdsGoldYDay();
    retainTimes_ = data->getAdsGoldRetainTimes();
    updateView();
}

void EarnGoldUI::updateView() {
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    const long remaining =
        static_cast<long>(GameData::getInstance(false)->getAdsGoldValidTime()) - static_cast<long>(gameNow());
    auto show = [](eng::Node* node, bool visible) {
        if (node) node->setVisible(visible);
    };
    // Tested before the cool-down, so a day without uses left shows as complete even if a
    // cool-down is still running.
    if (retainTimes_ < 1) {
        cooling_ = false;
        unschedule(kTickKey);
        show(goldLabel_, true);
        show(hotBg_, false);
        show(hotLabel_, false);
        show(complete_, true);
        show(countdown_, false);
        show(clock_, false);
        csb->stop();
        return;
    }
    if (remaining < 1) {
        cooling_ = false;
        unschedule(kTickKey);
        show(goldLabel_, true);
        // The looping animation marks the button as ready.
        csb->play("earn", true);
        show(countdown_, false);
        show(clock_, false);
    } else {
        cooling_ = true;
        show(goldLabel_, false);
        show(countdown_, true);
        show(clock_, true);
        // updateView runs often, so the tick is scheduled only if it is not running yet.
        if (!isScheduled(kTickKey)) schedule([this](float dt) { countdownTick(dt); }, 1.f / 60.f, kTickKey);
        // Fills the clock at once instead of waiting for the first tick. Should the time run out
        // just here, the tick calls updateView again, which then takes the ready branch and goes
        // no deeper.
        countdownTick(0.f);
    }
    csb->setColor(eng::Color3B(255, 255, 255));
    show(hotBg_, true);
    show(hotLabel_, true);
    // The last use reads "!" instead of a number.
    if (hotLabel_) hotLabel_->setString(retainTimes_ == 1 ? "!" : std::to_string(retainTimes_));
    show(complete_, false);
}

// Reads the end time anew on each tick rather than counting down, so a changed cool-down or clock
// shows at once. At zero it stops itself and redraws the button as ready.
void EarnGoldUI::countdownTick(float) {
    long remaining =
        static_cast<long>(GameData::getInstance(false)->getAdsGoldValidTime()) - static_cast<long>(gameNow());
    if (remaining < 0) remaining = 0;
    if (countdown_) countdown_->setString(formatCountdown(static_cast<int>(remaining)));
    if (remaining > 0) return;
    unschedule(kTickKey);
    cooling_ = false;
    updateView();
}

void EarnGoldUI::onBtnClicked(eng::ui::Widget*) {
    tap();
}

void EarnGoldUI::tap() {
    // A new day may have come while the home screen stayed open.
    refreshDay();
    // Copies the shared counters and redraws, which also brings cooling_ up to date for the tests
    // below.
    onEarnAdsGold(nullptr);
    if (cooling_) {
        showToast(getLocalString("reward_gold_cd"));
        return;
    }
    if (retainTimes_ < 1) {
        showToast(getLocalString("reward_gold_limited"));
        return;
    }
    // The callbacks are, in order, for a watched ad, for one that failed, and, as the last, for
    // its start. Only the start sets adPlaying_, which tells the failure callback whether there is
    // a block to lift.
    showRewardedAd(
        this, "gold", [this] { onAdWatched(); },
        [this] {
            if (!adPlaying_) return;  // none was ready: nothing was blocked or stopped
            adPlaying_ = false;
            updateView();
            GameHub::get()->forbidTouch(false);
        },
        {},
        [this] {
            adPlaying_ = true;
            GameHub::get()->forbidTouch(true);
            // Holds the animation at its first frame during the ad; updateView starts it again if
            // the button is ready.
            if (CsbNode* csb = getCsbNode()) csb->gotoFrame(0);
        });
}

void EarnGoldUI::onAdWatched() {
    adPlaying_ = false;
    setRetainTimes(retainTimes_ - 1);
    // The last use sets no cool-down: going from 1 to 0 leads straight to the complete state.
    if (retainTimes_ >= 1)
        GameData::getInstance(false)->setAdsGoldValidTime(static_cast<int>(gameNow()) + kCoolDown);
    // Coins are item 1, in the same "item_" key form that the reward dialog uses.
    UtilsDelegate::getInstance()->logEventAdsReward("item_1", kAmount);
    // The home top bar adds the coins and gives touches back when its coin animation ends; should
    // it not, the button gives them back itself once that animation would be long over.
    deliverFreeCoins();
    updateView();
    delay_func([] { GameHub::get()->forbidTouch(false); }, kTouchFallback, this);
}

void EarnGoldUI::onExitView() {
    BaseView::onExitView();
    // Gone while its ad plays: the ad's result no longer comes here, so the touches the button
    // blocked for it are given back now.
    if (!adPlaying_) return;
    adPlaying_ = false;
    GameHub::get()->forbidTouch(false);
}
