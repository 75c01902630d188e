#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HomeFixture.h"
#include "data/LocalDay.h"
#include "host/services/DesktopServices.h"
#include "sdk/AdsDelegate.h"
#include "sdk/ConsentGate.h"
#include "ui/base/BaseDialog.h"
#include "ui/dialog/RateDialog.h"
#include "ui/home/MapEntryQueue.h"

namespace {

// The feature managers as the queue sees them on one arrival.
struct Managers {
    int mapBest = 1;
    int bestNew = 1;
    bool dailyTaskTipShown = true;
    bool bonusDueToday = false;
    bool rewardAdLoaded = false;
    bool challengeDue = false;
    bool christmasDue = false;
    bool starChestEarnable = false;
    bool rateDue = false;
    bool shopDue = false;
};

// The seven offers in their order, with the rules of the map-entry queue over the fake managers;
// each records that its test ran.
std::vector<MapEntryOffer> offers(const Managers& m, std::vector<std::string>& tested) {
    auto offer = [&tested](const char* name, bool due, bool sole) {
        return MapEntryOffer{name,
                             [&tested, name, due] {
                                 tested.push_back(name);
                                 return due;
                             },
                             [sole] { return sole; }, [] { return nullptr; }};
    };
    return {
        offer("DailyTasksDialog", m.mapBest >= 13 && !m.dailyTaskTipShown, m.mapBest == 13),
        offer("DailybonusDialog", m.bestNew >= 4 && m.bonusDueToday && m.rewardAdLoaded, m.mapBest == 4),
        offer("ChallengeDialog", m.mapBest >= 28 && m.challengeDue, m.mapBest == 28),
        offer("ChristmasDialog", m.mapBest >= 31 && m.christmasDue, m.mapBest == 31),
        offer("SatrBoxEarnDialog", m.starChestEarnable, false),
        offer("RateDialog", m.rateDue, false),
        offer("ShopDialog", m.bestNew >= 41 && m.shopDue, false),
    };
}

struct QueueCase {
    const char* name;
    Managers managers;
    const char* chosen;  // "" for none
    size_t testsRun;
};
void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.name;
}
class QueueChoice : public ::testing::TestWithParam<QueueCase> {};

TEST_P(QueueChoice, OffersOneFeatureDialogByOrderAndSoleRules) {
    const QueueCase& c = GetParam();
    std::vector<std::string> tested;
    const auto list = offers(c.managers, tested);
    const int chosen = chooseMapEntryOffer(list);
    EXPECT_EQ(chosen < 0 ? std::string() : list[chosen].name, c.chosen);
    EXPECT_EQ(tested.size(), c.testsRun);
}

Managers at(int best) {
    Managers m;
    m.mapBest = m.bestNew = best;
    return m;
}
Managers with(Managers m, bool Managers::*flag, bool value = true) {
    m.*flag = value;
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, QueueChoice,
    ::testing::Values(
        // Best 13, tip not shown: the daily tasks are the only offer even with the bonus due.
        QueueCase{"daily_tasks_sole_at_13",
                  with(with(with(at(13), &Managers::dailyTaskTipShown, false), &Managers::bonusDueToday),
                       &Managers::rewardAdLoaded),
                  "DailyTasksDialog", 1},
        QueueCase{
            "bonus_sole_at_4",
            with(with(with(at(4), &Managers::bonusDueToday), &Managers::rewardAdLoaded), &Managers::rateDue),
            "DailybonusDialog", 2},
        // Without a loaded ad the bonus is not offered that visit at all.
        QueueCase{"bonus_needs_an_ad",
                  with(with(at(4), &Managers::bonusDueToday), &Managers::starChestEarnable),
                  "SatrBoxEarnDialog", 7},
        // Best 60 with the bonus due and the chest earnable: the first due offer wins.
        QueueCase{"first_due_wins_at_60",
                  with(with(with(at(60), &Managers::bonusDueToday), &Managers::rewardAdLoaded),
                       &Managers::starChestEarnable),
                  "DailybonusDialog", 7},
        // A later sole offer takes the place of an earlier plain one.
        QueueCase{"later_sole_wins",
                  with(with(with(at(28), &Managers::bonusDueToday), &Managers::rewardAdLoaded),
                       &Managers::challengeDue),
                  "ChallengeDialog", 3},
        QueueCase{"nothing_due", at(20), "", 7}),
    [](const auto& c) { return std::string(c.param.name); });

class Counted : public BaseDialog {
public:
    static Counted* make(const char* name) {
        auto* d = new Counted();
        d->setClassName(name);
        d->init();
        d->autorelease();
        return d;
    }
};

TEST(QueueBuild, HoldsTheStreakTheChosenOfferAndTheNextLevelInThatOrder) {
    Counted* streak = Counted::make("StreakDialog");
    Counted* bonus = Counted::make("DailybonusDialog");
    Counted* next = Counted::make("NextLevelDialog");
    MapEntryInputs in;
    in.streak = [streak] { return streak; };
    in.offers = {{"DailybonusDialog", [] { return true; }, [] { return false; }, [bonus] { return bonus; }}};
    in.queueNextLevel = true;
    in.nextLevel = [next] { return next; };
    const auto queue = buildMapEntryQueue(in);
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0], streak);
    EXPECT_EQ(queue[1], bonus);
    EXPECT_EQ(queue[2], next);
    for (BaseDialog* d : queue) {
        EXPECT_EQ(d->getReferenceCount(), 2u);  // the autorelease pool's and the queue's
        d->release();
    }
}

TEST(QueueBuild, ADialogThatCannotBeBuiltIsNeverQueued) {
    MapEntryInputs in;
    in.streak = [] { return nullptr; };
    in.offers = {{"ShopDialog", [] { return true; }, [] { return true; }, [] { return nullptr; }}};
    in.queueNextLevel = true;
    in.nextLevel = [] { return nullptr; };
    EXPECT_TRUE(buildMapEntryQueue(in).empty());
}

// On the real map: at best level 11 a new player is offered the rate dialog after the entry
// sequence; closing it runs the queue on, which then finds nothing more and checks the cloud sync.
class MapQueue : public HomeFixture {};

TEST_F(MapQueue, TheRateDialogIsOfferedAtLevelElevenAndClosingItGoesOn) {
    setLevels(20);
    won("3333333333");
    chestOffered();
    openHome();
    stepFrames(90);
    ASSERT_TRUE(mgr()->existDialog("RateDialog"));
    EXPECT_EQ(GameData::getInstance(false)->getRateState(), 100);
    clearPosts();
    mgr()->closeDialog("RateDialog", nullptr);
    stepFrames(30);
    EXPECT_EQ(countOf("noti_map_check_and_show_dialog"), 1);
    EXPECT_FALSE(mgr()->existDialog("RateDialog"));
}

TEST_F(MapQueue, ADialogAlreadyOpenIsRefusedAndTheQueueEndsQuietly) {
    setLevels(20);
    won("3333333333");
    chestOffered();
    mgr()->showDialog(RateDialog::create());
    openHome();
    stepFrames(90);
    EXPECT_EQ(mgr()->getDialogStack().size(), 1u);
    mgr()->closeDialog("RateDialog", nullptr);
    stepFrames(30);
    EXPECT_TRUE(mgr()->getDialogStack().empty());
}

// On the real map with the real feature managers: the dialog a returning player is offered on arrival.
struct Arrival {
    const char* name;
    int won;        // levels won with three stars
    bool rewardAd;  // a rewarded ad is loaded
    const char* offered;
};
void PrintTo(const Arrival& a, std::ostream* os) {
    *os << a.name;
}
class MapArrival : public MapQueue, public ::testing::WithParamInterface<Arrival> {
protected:
    void SetUp() override {
        MapQueue::SetUp();
        host::HostConfig c;
        c.answerDelay = 0.1f;
        host::installDesktopServices(c, writablePath());
    }
    void TearDown() override {
        mgr()->closeAllDialogs();
        step();
        host::uninstallDesktopServices();
        MapQueue::TearDown();
    }
};

TEST_P(MapArrival, OffersTheDueFeatureDialog) {
    const Arrival& a = GetParam();
    setLevels(40);
    won(std::string(a.won, '3'));
    if (a.rewardAd) {
        AdsDelegate::getInstance()->initAds(nullptr);
        AdsDelegate::getInstance()->loadRewardAds();
        stepFrames(30);
        ASSERT_TRUE(AdsDelegate::getInstance()->isRewardAdsLoaded());
    }
    openHome();
    stepFrames(120);
    std::vector<std::string> open;
    for (BaseDialog* d : mgr()->getDialogStack()) open.push_back(d->getClassName());
    if (*a.offered)
        EXPECT_EQ(open, std::vector<std::string>{a.offered});
    else
        EXPECT_TRUE(open.empty()) << open.front();
}

INSTANTIATE_TEST_SUITE_P(
    Players, MapArrival,
    ::testing::Values(Arrival{"an_earnable_star_chest", 4, false, "SatrBoxEarnDialog"},
                      Arrival{"the_daily_bonus_at_level_4_with_an_ad", 3, true, "DailybonusDialog"},
                      Arrival{"no_daily_bonus_without_an_ad", 3, false, ""},
                      Arrival{"the_daily_tasks_at_level_13_before_the_chest", 12, true, "DailyTasksDialog"}),
    [](const auto& c) { return std::string(c.param.name); });

// The map asks for ads on entering, before the ad service has answered its start on the first visit
// of a run: the ads are asked for again once it has, so the visit still offers the daily bonus.
TEST_F(MapArrival, TheFirstVisitOfARunAsksForAdsOnceTheServiceHasStarted) {
    setLevels(40);
    won("333");
    GameData::getInstance(false)->setCMPShowYDay(localDayNumber());  // no consent form today
    ConsentGate::run(nullptr, [this] { openHome(); });
    EXPECT_FALSE(AdsDelegate::getInstance()->hasInitAds());
    stepFrames(120);
    EXPECT_TRUE(AdsDelegate::getInstance()->isRewardAdsLoaded());
    std::vector<std::string> open;
    for (BaseDialog* d : mgr()->getDialogStack()) open.push_back(d->getClassName());
    EXPECT_EQ(open, std::vector<std::string>{"DailybonusDialog"});
}

TEST_F(MapQueue, AfterFiveStarsTheRateDialogIsNeverOfferedAgain) {
    setLevels(100);
    won(std::string(80, '3'));
    GameData::getInstance(false)->setRateState(105);
    openHome();
    stepFrames(90);
    EXPECT_FALSE(mgr()->existDialog("RateDialog"));
}

}  // namespace
