/*
 * Answers the home screen's questions about the reward features, so the views need not include
 * each feature's headers. Buttons come from a switch on the kind. Dialogs come as a list of offers
 * whose rules run later, when the map-entry queue walks through them. State is held in the feature
 * managers, GameData and GameHub, not here. Some calls write to it: asking whether the challenge
 * is due can mark the day, and building the Christmas dialog resets a counter.
 */
#include "ui/home/HomeFeatureLinks.h"

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/challenge/ChallengeDialog.h"
#include "feature/challenge/ChallengeUI.h"
#include "feature/christmas/ChristmasDialog.h"
#include "feature/christmas/ChristmasMgr.h"
#include "feature/christmas/ChristmasUI.h"
#include "feature/dailybonus/DailybonusDialog.h"
#include "feature/dailybonus/HomeBonusIcon.h"
#include "feature/dailytasks/DailyTasksDialog.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "feature/dailytasks/DailyTasksUI.h"
#include "feature/shop/EarnGoldUI.h"
#include "feature/shop/ShopConfigMgr.h"
#include "feature/shop/ShopDialog.h"
#include "feature/spin/SpinUI.h"
#include "feature/starbox/SatrBoxEarnDialog.h"
#include "feature/starbox/StarBoxDataMgr.h"
#include "feature/starbox/StarBoxUI.h"
#include "feature/streak/StreakBtnUI.h"
#include "feature/streak/StreakConfig.h"
#include "feature/streak/StreakDialog.h"
#include "sdk/AdsDelegate.h"
#include "ui/base/GameHub.h"
#include "ui/dialog/NextLevelDialog.h"
#include "ui/dialog/RateDialog.h"
#include "ui/home/ArchiveUI.h"

namespace home_links {

namespace {

using Factory = BaseDialog* (*)();

// One offer of the queue: its rule is asked only when its turn comes, as some rules mark the day.
MapEntryOffer offer(const char* name, std::function<bool()> due, std::function<bool()> sole, Factory make) {
    return {name, std::move(due), std::move(sole), make};
}

// Besides answering, this can write. The stored date is only moved forward, and a challenge whose
// state is not 0 marks today, so the next call returns at the first test. Ask it once, when the
// offer's turn comes, not as a harmless peek.
bool challengeDue(int mapBest) {
    ChallengeConfigMgr* challenge = ChallengeConfigMgr::getInstance();
    const int today = localDayNumber();
    if (mapBest < 28 || challenge->getChallengeYDay() == today) return false;
    const int date = ChallengeConfigMgr::getTodayDate();
    if (challenge->getCurDate() < date) challenge->setCurDate(date);
    if (challenge->getChallengeState(date) != 0) {
        // Already played today: later visits today skip the test.
        challenge->setChallengeYDay(today);
        return false;
    }
    // A date without a config gives no offer, and the day stays unmarked, so a later visit tests
    // it again.
    return challenge->getConfig(date) != nullptr;
}

// The cheap tests come first: below a map best of 31 the manager is not asked for anything
// further. Unlike the challenge rule, this one writes nothing.
bool christmasDue(int mapBest) {
    ChristmasMgr* christmas = ChristmasMgr::getInstance();
    return mapBest >= 31 && christmas->getChristmasYDay() < localDayNumber() && christmas->isOpen() &&
           christmas->canEarnGift();
}

// Each lambda captures nothing, so it converts to the plain function pointer Factory needs, and
// its return type turns the concrete dialog into a BaseDialog pointer.
constexpr Factory kDailyTasksDialog = []() -> BaseDialog* { return DailyTasksDialog::create(); };
constexpr Factory kDailybonusDialog = []() -> BaseDialog* { return DailybonusDialog::create(); };
constexpr Factory kChallengeDialog = []() -> BaseDialog* { return ChallengeDialog::create(); };
constexpr Factory kChristmasDialog = []() -> BaseDialog* {
    // The tree counts its openings of the day afresh when the map offers it.
    ChristmasMgr::getInstance()->setChristmasOneDayOpenTimes(0);
    return ChristmasDialog::create();
};

}  // namespace

// A kind missing from the switch falls through to null, which callers treat as no button, so a new
// kind needs its own case here.
eng::Node* makeFeatureButton(FeatureButton kind) {
    switch (kind) {
        case FeatureButton::DailyBonus:
            return HomeBonusIcon::create();
        case FeatureButton::StarBox:
            return StarBoxUI::create();
        case FeatureButton::DailyTasks:
            return DailyTasksUI::create();
        case FeatureButton::Challenge:
            return ChallengeUI::create();
        case FeatureButton::EarnGold:
            return EarnGoldUI::create();
        case FeatureButton::Spin:
            return SpinUI::create();  // null when the wheel's table cannot turn
        case FeatureButton::Streak:
            return StreakBtnUI::create();
        case FeatureButton::Christmas:
            return ChristmasUI::create();
        case FeatureButton::Archive:
            return ArchiveUI::create();
    }
    return nullptr;
}

bool christmasOpen() {
    return ChristmasMgr::getInstance()->isOpen();
}

// Order matters, since the first due offer wins unless a later one is sole. Five of the offers
// have a level that unlocks them, and four are sole when the map best equals that level exactly.
// At 28, daily tasks may be due, but 13 is not 28, so a due challenge wins over it.
std::vector<MapEntryOffer> mapEntryOffers(int mapBest) {
    GameData* data = GameData::getInstance(false);
    // Both numbers are captured by value, so the rules keep judging this visit's progress even if
    // they run later. The GameData pointer is captured too and must stay valid until then.
    const int best = data->getBestNewLevelId();
    return {
        offer(
            "DailyTasksDialog",
            [mapBest] { return mapBest >= 13 && !DailyTasksMgr::getInstance()->getDailyTaskTipState(); },
            [mapBest] { return mapBest == 13; }, kDailyTasksDialog),
        offer(
            "DailybonusDialog",
            [best, data] {
                // This rule uses the saved best, while its sole rule uses the map best handed in.
                // It also needs a loaded reward ad, so the same visit can answer differently a
                // moment later.
                return best >= 4 && data->getDailyCloseFullDay() < localDayNumber() &&
                       AdsDelegate::getInstance()->isRewardAdsLoaded();
            },
            [mapBest] { return mapBest == 4; }, kDailybonusDialog),
        offer(
            "ChallengeDialog", [mapBest] { return challengeDue(mapBest); },
            [mapBest] { return mapBest == 28; }, kChallengeDialog),
        offer(
            "ChristmasDialog", [mapBest] { return christmasDue(mapBest); },
            [mapBest] { return mapBest == 31; }, kChristmasDialog),
        offer(
            "SatrBoxEarnDialog",
            [] {
                // Offered only while the chest is still locked and at least one reward can be
                // earned. It is never sole, so a feature reaching its unlock level goes first.
                const StarBoxDataMgr* chests = StarBoxDataMgr::getInstance();
                return !chests->getUnlockStarBoxState() && chests->getCanEarnRewardCnt() >= 1;
            },
            [] { return false; }, []() -> BaseDialog* { return SatrBoxEarnDialog::create(); }),
        offer(
            "RateDialog", [data, best] { return RateDialog::isOffered(data->getRateState(), best); },
            [] { return false; }, []() -> BaseDialog* { return RateDialog::create(); }),
        offer(
            "ShopDialog",
            [best] {
                // At least 31 levels must lie between the stored level and the one before the
                // best. With 20 stored, 51 gives 30 and is too early, while 52 gives 31 and is
                // due.
                return best >= 41 && best - 1 - ShopConfigMgr::getInstance()->getAutoShopDialogLv() >= 31;
            },
            [] { return false; }, []() -> BaseDialog* { return ShopDialog::create(); }),
    };
}

// A forced unlock is reported even when the streak has not changed, and it takes precedence when
// both hold. The two cases set different modes: auto tip for the forced one, auto close for a
// plain change.
BaseDialog* makeStreakDialog() {
    StreakConfig* streak = StreakConfig::getIntance(false);
    const bool forced = streak->getForceUnlockState();
    if (!forced && !streak->isChange()) return nullptr;
    StreakDialog* dialog = StreakDialog::create();
    if (!dialog) return nullptr;
    if (forced)
        dialog->setAutoTip(true);
    else
        dialog->setAutoClose(true);
    return dialog;
}

BaseDialog* makeNextLevelDialog(int level) {
    return NextLevelDialog::create(level, 0, 0);
}

// The hub is asked on each call and the pointer is not kept, because building a new HomeTopView
// resets it to null.
eng::Node* starBoxButton() {
    return GameHub::get()->getStarBoxUI();
}

void starBoxUpdateStatus(bool last) {
    // Each star before the last adds one to the chest's count; the last one settles it on the saved stars.
    if (StarBoxUI* chest = GameHub::get()->getStarBoxUI()) chest->updateStatus(last);
}

int waitingSweetState() {
    return ChristmasMgr::getInstance()->getWaitGetSweetState() ? 1 : 0;
}

void clearWaitingSweet() {
    ChristmasMgr::getInstance()->setWaitGetSweetState(false);
}

}  // namespace home_links
