/*
 * Drives the dialogs that end, pause or restart a level, headless and through their real handlers.
 * A test launches the game, sets the level up in GameData with playing, opens a dialog and calls
 * the handler a button would call, then steps time so that ads, animations and the way home can
 * run. Results are read from GameData, the dialog stack, notification counters and recorded host
 * calls. The order matters: launch comes first, the level state must stand before a dialog is
 * created, and a counter must exist before the action it counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "FlowFixture.h"
#include "data/LevelData.h"
#include "data/LevelDataMgr.h"
#include "engine/events/NotificationCenter.h"
#include "engine/ui/Widget.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "sdk/AdsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/GameFailDialogN.h"
#include "ui/dialog/GetUI.h"
#include "ui/dialog/NextLevelDialog.h"
#include "ui/dialog/NormalGameOverDialog.h"
#include "ui/dialog/PauseDialog.h"
#include "ui/dialog/QuitDialog.h"
#include "ui/dialog/ReviveDialog.h"
#include "ui/dialog/restartDialog.h"
#include "ui/home/HomeView.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {

using Show = host::HostConfig::Show;

// The use flags the level is started with, as they stand when the game manager starts it (the
// shooter takes them as the level begins).
class StartFlags : public eng::Ref {
public:
    StartFlags() {
        eng::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(StartFlags::onStart),
                                                            "game_start_game");
    }
    ~StartFlags() override { eng::NotificationCenter::getInstance()->removeAllObservers(this); }
    bool slot = false, energy = false, light = false, adsAdd5 = false;
    int starts = 0;

private:
    // Each start overwrites the flags, so they describe the latest one; the counter shows whether
    // there was more than one.
    void onStart(eng::Ref*) {
        GameData* d = GameData::getInstance(false);
        slot = d->getPropSlotUseState();
        energy = d->getPropEnergyUseState();
        light = d->getPropLightBallUseState();
        adsAdd5 = d->getPropAdsAdd5UseState();
        ++starts;
    }
};

// The level data is a member because GameData is given its address: it has to outlive the test
// body and TearDown, which still steps the game.
class LevelEnd : public FlowFixture {
protected:
    // The level `id` as the board leaves it: the saved state's level and its data.
    void playing(int id, int targetType = LEVEL_TARGET_CLEAR) {
        level_.id = id;
        level_.targetType = targetType;
        level_.stages = {{0, 1, 0}, {1000, 1, 10}, {2000, 1, 10}, {3000, 1, 20}};
        GameData* data = GameData::getInstance(false);
        data->setCurLevelId(id);
        data->setLevelData(&level_);
        // Comes after the level id and data are set. Tests that need a certain score, gold or try
        // count set it after this call.
        data->initData();
    }
    void loadRewardAd() {
        AdsDelegate::getInstance()->loadRewardAds();
        // The quick host answers after 0.05 s, so 0.2 s (13 frames) is enough for the load to come
        // back.
        advance(0.2f);
        ASSERT_TRUE(AdsDelegate::getInstance()->isRewardAdsLoaded());
    }
    // Hands back the dialog with its own type, so a test can create, show and use it in one line.
    template <typename T>
    T* show(T* dialog, float seconds = 1.f) {
        mgr()->showDialog(dialog);
        advance(seconds);
        return dialog;
    }
    // A home root node alone isn't enough: its first child must be the home view.
    bool onHome() {
        eng::Node* home = mgr()->getHomeRootNode();
        return home && !home->getChildren().empty() && dynamic_cast<HomeView*>(home->getChildren()[0]);
    }
    GameData* data() { return GameData::getInstance(false); }
    LevelData level_;
};

// --- the win dialog ------------------------------------------------------------------------------

struct ClaimCase {
    const char* name;
    bool ad;
    Show adShow;
    int gold;  // after the claim, from 100 with 20 coins won
    int adRewards;
};

// Runs one claim flow for three outcomes: the plain claim, the doubled one after a watched ad, and
// an ad broken off and followed by the plain claim.
class WinClaim : public LevelEnd, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(WinClaim, CreditsTheCoinsOnceAndGoesBackToTheMap) {
    const ClaimCase& c = GetParam();
    host::HostConfig host = quickHost();
    host.reward.show = c.adShow;
    // Two digits mean levels 1 and 2 are won, so level 3 is a first win and its stars are all new.
    launch("33", host);
    loadRewardAd();
    playing(3);
    data()->setCurScore(2500);
    data()->setCurGold(100);
    NotiCount collect("map_collect_stars");
    auto* win = show(NormalGameOverDialog::create(), 3.f);  // the stars land, the claim bar shows
    // A score of 2500 passes the stages at 1000 and 2000, worth 10 coins each; the 20 of the stage
    // at 3000 are not reached. The coins wait here until they are claimed.
    EXPECT_EQ(data()->getOverWaitEarnGold(), 20);
    ASSERT_TRUE(win->getClaimBar()->isVisible());
    if (c.ad) {
        win->getClaimBar()->onBtnxCliecked();
        advance(3.f);
        if (c.adShow != Show::Finished) {
            // An ad that wasn't watched to its end must not use up the claim.
            EXPECT_FALSE(win->isClaimed());
            win->getClaimBar()->onBtn1Cliecked();  // the x1 claim stays possible
        }
    } else {
        win->getClaimBar()->onBtn1Cliecked();
        win->getClaimBar()->onBtn1Cliecked();  // a double tap claims once
    }
    advance(4.f);
    // From 100 gold, the plain claim gives 100 + 20 = 120 and the doubled one 100 + 2 * 20 = 140.
    // A second credit from the double tap would show up here as 140 in the plain case.
    EXPECT_EQ(data()->getCurGold(), c.gold);
    // The waiting coins are cleared by the claim, so they can't be credited again.
    EXPECT_EQ(data()->getOverWaitEarnGold(), 0);
    EXPECT_EQ(methodCount("logEventAdsReward"), c.adRewards);
    EXPECT_EQ(eventCount("finish_level"), 1);
    EXPECT_EQ(collect.count, 1);
    EXPECT_FALSE(mgr()->existDialog("NormalGameOverDialog"));
    advance(2.f);
    EXPECT_TRUE(onHome());
}

// Only the watched ad reports a reward. The cancelled one ends with the same gold as the plain
// claim.
INSTANTIATE_TEST_SUITE_P(Outcomes, WinClaim,
                         ::testing::Values(ClaimCase{"plain", false, Show::Finished, 120, 0},
                                           ClaimCase{"doubled", true, Show::Finished, 140, 1},
                                           ClaimCase{"ad_cancelled", true, Show::Cancelled, 120, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

// A replay that earns no more stars shows the score count-up and the next button, and goes home
// without collecting stars.
TEST_F(LevelEnd, AReplayWithoutNewStarsCountsTheScoreAndReturnsWithoutCoins) {
    launch("333");
    playing(3);
    data()->setCurScore(1500);
    data()->setCurGold(50);
    NotiCount collect("map_collect_stars");
    auto* win = show(NormalGameOverDialog::create(), 3.f);
    // 1500 passes only the stage at 1000, which is one star. The level already has three, so the
    // difference is 1 - 3 = -2; the result is negative, not cut off at zero.
    EXPECT_EQ(win->getResult().addedStars, -2);
    EXPECT_EQ(win->getShownScore(), 1500);
    ASSERT_TRUE(win->getNextButton()->isVisible());
    win->onBtnClicked(dynamic_cast<eng::ui::Widget*>(win->getNextButton()));
    advance(1.f);
    EXPECT_EQ(data()->getCurGold(), 50);
    EXPECT_EQ(collect.count, 0);
    EXPECT_FALSE(mgr()->existDialog("NormalGameOverDialog"));
}

// --- revive ----------------------------------------------------------------------------------------

TEST_F(LevelEnd, GoldRevivesDoubleInPriceAndRunOutAfterThree) {
    launch("33");
    playing(3);
    data()->setCurGold(2000);
    NotiCount revived("revive_use_gold_revive");
    // The price doubles with each gold revive: 2000 - 200 - 400 - 800 leaves 600.
    const int prices[] = {200, 400, 800};
    int gold = 2000;
    for (int i = 0; i < 3; ++i) {
        auto* revive = show(ReviveDialog::create());
        EXPECT_EQ(revive->getCost(), prices[i]);
        EXPECT_TRUE(revive->getGoldButton()->isEnabled());
        revive->onClickBtnPlayOn(nullptr);
        gold -= prices[i];
        EXPECT_EQ(data()->getCurGold(), gold);
        // Three gold revives to a level: 2, 1 and then 0 remain.
        EXPECT_EQ(data()->getRetainGoldReviveCount(), 2 - i);
        advance(0.5f);
    }
    EXPECT_EQ(revived.count, 3);
    EXPECT_EQ(data()->getReviveNeedGoldCount(), 1600);
    auto* revive = show(ReviveDialog::create());
    EXPECT_FALSE(revive->getGoldButton()->isEnabled());
    // The handler is called directly, past the greyed button, so it must itself refuse. Here no
    // gold revive remains, and the 600 gold wouldn't cover the next price of 1600 either.
    revive->onClickBtnPlayOn(nullptr);
    EXPECT_EQ(data()->getCurGold(), gold);
}

TEST_F(LevelEnd, TooLittleGoldGreysTheGoldRevive) {
    launch("33");
    playing(3);
    // 150 is below the first price of 200. A refused revive must take neither gold nor one of the
    // three tries.
    data()->setCurGold(150);
    auto* revive = show(ReviveDialog::create());
    EXPECT_FALSE(revive->getGoldButton()->isEnabled());
    revive->onClickBtnPlayOn(nullptr);
    EXPECT_EQ(data()->getCurGold(), 150);
    EXPECT_EQ(data()->getRetainGoldReviveCount(), 3);
}

TEST_F(LevelEnd, TheAdReviveIsUsedOnce) {
    launch("33");
    loadRewardAd();
    playing(3);
    NotiCount revived("revive_watch_ads_revive");
    auto* revive = show(ReviveDialog::create());
    revive->onClickBtnContinue(nullptr);
    // Covers the host's answer and the half-second ad; the revive is posted only as the ad's
    // outcome.
    advance(3.f);
    EXPECT_EQ(revived.count, 1);
    EXPECT_EQ(data()->getRetainAdsReviveCount(), 0);
    EXPECT_FALSE(mgr()->existDialog("ReviveDialog"));
    // A new dialog is made, because the button's state has to follow the count, which is now 0.
    revive = show(ReviveDialog::create());
    EXPECT_FALSE(revive->getAdButton()->isEnabled());
}

TEST_F(LevelEnd, ClosingWithoutAReviveLeadsToTheFailDialogAfterTheInterstitial) {
    launch("33");
    playing(3);
    NotiCount wait("noti_game_close_revive_wait");
    NotiCount fail("noti_game_show_fail_dialog");
    auto* revive = show(ReviveDialog::create());
    revive->onClickBtnClose(nullptr);
    EXPECT_EQ(wait.count, 1);
    // The close posts the wait notice within the call, while the fail dialog is asked for only
    // later, once the interstitial is over.
    EXPECT_EQ(fail.count, 0);
    advance(3.f);
    EXPECT_EQ(fail.count, 1);
    EXPECT_FALSE(mgr()->existDialog("ReviveDialog"));
}

// --- the fail dialog ---------------------------------------------------------------------------------

TEST_F(LevelEnd, GivingUpReportsTheLossAndGoesHome) {
    launch("33");
    playing(3);
    // Gives the loss a revive to report, which is why a revival event is expected beside the
    // finish event.
    data()->addReviveCnt("gold");
    auto* fail = show(GameFailDialogN::create());
    fail->onClickClose(nullptr);
    EXPECT_EQ(eventCount("finish_level"), 1);
    EXPECT_EQ(eventCount("revival_level"), 1);
    EXPECT_FALSE(mgr()->existDialog("GameFailDialogN"));
    advance(2.f);
    EXPECT_TRUE(onHome());
}

TEST_F(LevelEnd, ARetryPaysForTheChosenBoostersAndCountsTheTry) {
    // 29 won levels make level 30 the next one, where all the boosters are unlocked.
    launch(std::string(29, '3'));
    playing(30);
    data()->setTryCnt(1);
    auto* fail = show(GameFailDialogN::create());
    // Tag 1 on a slot's button marks the booster as chosen, as a tap on it would.
    fail->getSlots().findSlot(108)->getChildByName("btn")->setTag(1);
    fail->onClickPlay(nullptr);
    EXPECT_TRUE(data()->getPropLightBallUseState());
    // One of the three the player starts with is spent. The try count goes from 1 to 2 in the same
    // step.
    EXPECT_EQ(data()->getPropLightBallCount(), 2);
    EXPECT_EQ(data()->getTryCnt(), 2);
    EXPECT_EQ(eventCount("start_level"), 1);
    EXPECT_FALSE(mgr()->existDialog("GameFailDialogN"));
}

TEST_F(LevelEnd, TheRewardedRetryGivesEveryUnlockedBoosterFree) {
    launch(std::string(29, '3'));
    loadRewardAd();
    playing(30);
    auto* fail = show(GameFailDialogN::create());
    // Three boosters and the extra balls.
    EXPECT_EQ(GameFailDialogN::adButtonPictures(30).size(), 4u);
    // Made before the click, since the flags have to be read while the level is being started, not
    // after the three seconds.
    StartFlags flags;
    fail->onClickAds(nullptr);
    advance(3.f);
    EXPECT_EQ(flags.starts, 1);
    EXPECT_TRUE(flags.slot);
    EXPECT_TRUE(flags.energy);
    EXPECT_TRUE(flags.light);
    EXPECT_TRUE(flags.adsAdd5);
    // Three kinds with three of each, still 9 in all: the ad's boosters are used without taking
    // from the player's own.
    EXPECT_EQ(data()->getPropSlotCount() + data()->getPropEnergyCount() + data()->getPropLightBallCount(), 9);
    EXPECT_FALSE(mgr()->existDialog("GameFailDialogN"));
}

TEST_F(LevelEnd, BelowEveryUnlockTheAdButtonShowsOnlyTheExtraBalls) {
    launch("33");
    EXPECT_EQ(GameFailDialogN::adButtonPictures(3).size(), 1u);
}

// --- pause, quit and restart ---------------------------------------------------------------------------

TEST_F(LevelEnd, PauseSwitchesAreSavedForTheNextStart) {
    launch("33");
    playing(3);
    auto* pause = show(PauseDialog::create());
    // Read before the press, so the test holds whichever way the switch stood.
    const bool sound = Audio::getInstance()->getSoundCanPlay();
    NotiCount repaint("noti_ball_update_colorblind_mode");
    CsbNode* csb = pause->getCsbNode();
    pause->onBtnClicked(dynamic_cast<eng::ui::Widget*>(csb->getSubNode("base/sound/btn")));
    pause->onBtnClicked(dynamic_cast<eng::ui::Widget*>(csb->getSubNode("base/color/btn")));
    EXPECT_EQ(repaint.count, 1);
    // Both objects are thrown away, so the values checked next must come from the saved state and
    // not from memory.
    Audio::purgeInstance();
    QZUserDefault::destroyInstance();
    EXPECT_EQ(Audio::getInstance()->getSoundCanPlay(), !sound);
    EXPECT_TRUE(GameData::getInstance(true)->getColorBlindState());
}

TEST_F(LevelEnd, PauseLeavesOnlyTheConfirmation) {
    launch("33");
    playing(3);
    auto* pause = show(PauseDialog::create());
    pause->onBtnClicked(dynamic_cast<eng::ui::Widget*>(pause->getCsbNode()->getSubNode("base/home")));
    EXPECT_FALSE(mgr()->existDialog("PauseDialog"));
    EXPECT_TRUE(mgr()->existDialog("QuitDialog"));
    // The confirmation takes the place of the pause dialog; it isn't stacked on top of it.
    EXPECT_EQ(mgr()->getDialogStack().size(), 1u);
}

// Leaving a normal level counts as finishing it and sends one event, while leaving a challenge
// sends none. The level's target type makes the difference.
struct QuitCase {
    const char* name;
    int targetType;
    int finishEvents;
};
class Quit : public LevelEnd, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(Quit, YesLeavesTheLevelAfterTheInterstitial) {
    launch("33");
    playing(3, GetParam().targetType);
    auto* quit = show(QuitDialog::create());
    auto* yes = dynamic_cast<eng::ui::Widget*>(quit->getCsbNode()->getSubNode("root/btn_yes"));
    quit->onBtnClicked(yes);
    // Long enough for the interstitial to open and close; the next two seconds are for the way
    // back to the map.
    advance(3.f);
    EXPECT_EQ(eventCount("finish_level"), GetParam().finishEvents);
    EXPECT_FALSE(mgr()->existDialog("QuitDialog"));
    advance(2.f);
    EXPECT_TRUE(onHome());
}

INSTANTIATE_TEST_SUITE_P(Levels, Quit,
                         ::testing::Values(QuitCase{"normal", LEVEL_TARGET_CLEAR, 1},
                                           QuitCase{"challenge", LEVEL_TARGET_COINS, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(LevelEnd, RestartingANormalLevelGoesThroughItsStartDialog) {
    launch("33");
    playing(3);
    auto* restart = show(restartDialog::create());
    restart->onBtnClicked(dynamic_cast<eng::ui::Widget*>(restart->getCsbNode()->getSubNode("root/btn_ryes")));
    // The interstitial's time again. Only then is the restart dialog gone and the start dialog up,
    // for the same level.
    advance(3.f);
    EXPECT_FALSE(mgr()->existDialog("restartDialog"));
    auto* start = dynamic_cast<NextLevelDialog*>(mgr()->getDialog("NextLevelDialog"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getNextLevelId(), 3);
    EXPECT_EQ(eventCount("level_retry"), 1);
}

TEST_F(LevelEnd, RestartingAChallengeStartsItAgainAtOnce) {
    launch("33");
    playing(3, LEVEL_TARGET_COINS);
    // Counts level starts: a challenge must start exactly once, and with no start dialog in
    // between.
    NotiCount started("game_start_game");
    auto* restart = show(restartDialog::create());
    restart->onBtnClicked(dynamic_cast<eng::ui::Widget*>(restart->getCsbNode()->getSubNode("root/btn_ryes")));
    advance(3.f);
    EXPECT_EQ(started.count, 1);
    EXPECT_FALSE(mgr()->existDialog("restartDialog"));
    EXPECT_FALSE(mgr()->existDialog("NextLevelDialog"));
}

TEST_F(LevelEnd, NoClosesTheConfirmationAndTheLevelGoesOn) {
    launch("33");
    playing(3);
    auto* restart = show(restartDialog::create());
    restart->onBtnClicked(
        dynamic_cast<eng::ui::Widget*>(restart->getCsbNode()->getSubNode("root/btn_playon")));
    advance(1.f);
    // Playing on leaves no dialog over the level and reports no retry.
    EXPECT_TRUE(mgr()->getDialogStack().empty());
    EXPECT_EQ(eventCount("level_retry"), 0);
}

}  // namespace

namespace {

// With no rewarded ad to be had, every ad button says so and leaves its dialog usable.
TEST_F(LevelEnd, WithoutARewardedAdTheDialogsStayUsable) {
    host::HostConfig host = quickHost();
    host.reward.load = host::HostConfig::Load::Failed;
    launch("33", host);
    // The load is asked for and given time to fail, and the assert makes sure of it. Without that,
    // the ad buttons below could be tested in the wrong state.
    AdsDelegate::getInstance()->loadRewardAds();
    advance(0.5f);
    ASSERT_FALSE(AdsDelegate::getInstance()->isRewardAdsLoaded());
    playing(3);
    data()->setCurScore(2500);
    // From zero, the 20 at the end can only be the win's own coins.
    data()->setCurGold(0);
    auto* fail = show(GameFailDialogN::create());
    fail->onClickAds(nullptr);
    advance(0.5f);
    EXPECT_TRUE(mgr()->existDialog("GameFailDialogN"));
    // The toast hangs directly on the scene, not on the dialog, so it is looked up there by name.
    EXPECT_NE(mgr()->getScene()->getChildByName(kToastNodeName), nullptr);
    EXPECT_FALSE(data()->getPropAdsAdd5UseState());
    closeEverything();
    advance(3.f);  // the toast goes
    auto* win = show(NormalGameOverDialog::create(), 3.f);
    win->getClaimBar()->onBtnxCliecked();
    advance(1.f);
    // A failed ad leaves the coins unclaimed, and the x1 button then pays them once.
    EXPECT_FALSE(win->isClaimed());
    win->getClaimBar()->onBtn1Cliecked();
    advance(4.f);
    EXPECT_EQ(data()->getCurGold(), 20);
}

}  // namespace
