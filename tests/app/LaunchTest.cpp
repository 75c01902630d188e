/*
 * Takes the app through first launch, relaunch, background and foreground, and the consent step
 * before the first screen. The event log outlives a simulated restart, so LaunchTest marks a
 * position in it and counts from there. The consent cases write the saved day and the stars first,
 * then start the sequence directly, because those two values decide whether the form opens and
 * which screen follows.
 */
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AppFixture.h"
#include "LoadingView.h"
#include "data/LocalDay.h"
#include "sdk/GDPRSdk.h"
#include "sdk/HostClasses.h"
#include "ui/game/GameView.h"
#include "ui/home/HomeView.h"

namespace {

class LaunchTest : public AppFixture {
protected:
    // A new process on the same data folder: every service built afresh from the saved store.
    void restartProcess() {
        // The manager goes while the Director still has its scene, since destroying it takes its
        // layers out of that scene.
        GameMgr::destroyInstance();
        forget();
        eng::Director::reset();
        GameData::getInstance(true);
        clearEvents();
    }
    // Only the mark moves; the log stays whole. With 5 events logged, newEvents starts at index 5.
    void clearEvents() { eventsCleared_ = events().size(); }
    int newEvents(const std::string& name) const {
        int n = 0;
        for (size_t i = eventsCleared_; i < events().size(); ++i) n += events()[i] == name;
        return n;
    }
    size_t eventsCleared_ = 0;
};

TEST_F(LaunchTest, TheFirstLaunchLogsOnceAndTheSecondKeepsTheFirstDay) {
    // Set before the launch, which reads it: it names the pixel event, and the height becomes 2340
    // * 720 / 1080 = 1560.
    eng::Director::getInstance()->setFrameSize(1080.f, 2340.f);
    {
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(newEvents("game_first_open"), 1);
        EXPECT_EQ(newEvents("pixel_1080x2340"), 1);
        EXPECT_EQ(GameData::getInstance(false)->getFirstOpenAppYDay(), localDayNumber());
        EXPECT_FLOAT_EQ(eng::Director::getInstance()->getWinSize().height, 1560.f);
        ASSERT_EQ(mgr()->getLoadingRootNode()->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<LoadingView*>(mgr()->getLoadingRootNode()->getChildren()[0]), nullptr);
    }
    const int firstDay = GameData::getInstance(false)->getFirstOpenAppYDay();
    // Three days back, so that a second launch writing the day again would show as today instead
    // of today - 3.
    GameData::getInstance(false)->setFirstOpenAppYDay(firstDay - 3);  // the first day lies back
    restartProcess();
    eng::Director::getInstance()->setFrameSize(1080.f, 2340.f);
    AppDelegate again;
    ASSERT_TRUE(again.applicationDidFinishLaunching());
    EXPECT_EQ(newEvents("game_first_open"), 0);
    EXPECT_EQ(newEvents("pixel_1080x2340"), 0);
    EXPECT_EQ(GameData::getInstance(false)->getFirstOpenAppYDay(), firstDay - 3);
}

TEST_F(LaunchTest, BackgroundAndForegroundPostAndStopTheFrameLoop) {
    AppDelegate app;
    app.applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    EXPECT_EQ(countOf("app_enter_background"), 1);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    EXPECT_EQ(countOf("app_enter_foreground"), 1);
}

// The consent form runs at most once over two days; the player then reaches the first screen.
struct ConsentCase {
    int daysSinceShown;  // how long ago the saved consent day lies
    int bestLevelStars;  // levels won before
    bool formShown;
    bool homeScreen;
};
class ConsentSequenceTest : public LaunchTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentSequenceTest, DayRuleAndFirstScreen) {
    const ConsentCase& c = GetParam();
    auto& bridge = eng::HostBridge::instance();
    // Both host answers are fixed at true, so the cases differ only in the saved day and the
    // stars.
    bridge.registerMethod(host_class::kGdprSdk, "isGDPRCountry", "()Z",
                          [](const eng::ValueVector&) { return eng::Value(true); });
    bridge.registerMethod(host_class::kGdprSdk, "hasShowedThisTime", "()Z",
                          [](const eng::ValueVector&) { return eng::Value(true); });
    const int today = localDayNumber();
    GameData* data = GameData::getInstance(false);
    data->setCMPShowYDay(today - c.daysSinceShown);
    // One character for each level won: 4 gives "3333".
    data->setLevelStarStat(std::string(c.bestLevelStars, '3'));
    data->reset();
    mgr();
    LoadingView::startConsentSequence();
    EXPECT_EQ(methodCount("startGDPR"), c.formShown ? 1 : 0);
    // Plays the host's reply to the form. In the other cases nothing is called, and the sequence
    // must reach the first screen by itself.
    if (c.formShown) GDPRSdk::getInstance()->onGDPRShowed(true);
    EXPECT_EQ(GameData::getInstance(false)->getCMPShowYDay(), c.formShown ? today : today - c.daysSinceShown);
    EXPECT_EQ(eventCount("game_entry_lobby"), 1);
    if (c.homeScreen) {
        ASSERT_EQ(mgr()->getHomeRootNode()->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<HomeView*>(mgr()->getHomeRootNode()->getChildren()[0]), nullptr);
        EXPECT_TRUE(mgr()->getGameRootNode()->getChildren().empty());
    } else {
        ASSERT_EQ(mgr()->getGameRootNode()->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<GameView*>(mgr()->getGameRootNode()->getChildren()[0]), nullptr);
        EXPECT_NE(GameData::getInstance(false)->getLevelData(), nullptr);
        EXPECT_FLOAT_EQ(GameData::getInstance(false)->getMapPercentVertical(), 0.f);
    }
}

// Days 1 and 2 mark the edge of the rule: yesterday's form still counts, one from two days ago is
// shown again. The first screen follows the levels won, not the form: 0 leads to play, 1 or 4 to
// the home screen.
INSTANTIATE_TEST_SUITE_P(Days, ConsentSequenceTest,
                         ::testing::Values(ConsentCase{0, 0, false, false}, ConsentCase{1, 0, false, false},
                                           ConsentCase{2, 0, true, false}, ConsentCase{2, 4, true, true},
                                           ConsentCase{0, 1, false, true}));

}  // namespace
