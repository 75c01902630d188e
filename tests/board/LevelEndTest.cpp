/*
 * Plays a level through the game manager up to its end and checks what each ending leaves in the
 * board, the shooter, GameData and the dialog stack. SetUp enters level 1 and waits for a loaded
 * shooter; a test then sets the gold or the shots it needs, posts a notification that ends the
 * level and steps frames until a dialog opens. The order matters: the values must be in place
 * before the notification, because that is when the ending is chosen. LevelLoss reuses the same
 * fixture for a table of losses.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "data/LevelDataMgr.h"
#include "data/LocalDay.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Scheduler.h"
#include "feature/christmas/ChristmasMgr.h"
#include "game/board/GameBoard.h"
#include "tests/app/AppFixture.h"
#include "tests/support/LocalNoon.h"
#include "ui/dialog/GameFailDialogN.h"
#include "ui/dialog/NormalGameOverDialog.h"
#include "ui/dialog/ReviveDialog.h"
#include "ui/game/ShooterView.h"

// The end of a level (level 1 unless a test enters another) entered as the player enters it: a win with its
// leftover-ball bonus (flown or skipped) up to the win dialog, and a loss through the revive offer or
// straight to the fail dialog.
class LevelEnd : public AppFixture {
protected:
    // An ASSERT inside enterLevel leaves only enterLevel, but gtest skips the test body after a
    // fatal failure in SetUp, so no test runs with null pointers.
    void SetUp() override {
        AppFixture::SetUp();
        enterLevel(1);
    }
    void TearDown() override {
        // Runs for every test, so the fixed day the Christmas test installs cannot carry over into
        // the next one.
        setGameClock(nullptr);
        AppFixture::TearDown();
    }
    // Puts the id and the level data into GameData first and joins the game afterwards, then
    // allows 240 frames (4 s at 60 a second) for the shooter to get its ball.
    void enterLevel(int id) {
        LevelDataMgr::getInstance()->init();
        GameData* data = GameData::getInstance(false);
        data->setCurLevelId(id);
        data->setLevelData(LevelDataMgr::getInstance()->getLevelData(id, false));
        mgr()->joinGame(nullptr);
        for (int i = 0; i < 240 && !ready(); ++i) step();
        ASSERT_TRUE(ready());
        // Fetched again on each entry: a test that restarts the fixture would otherwise keep
        // pointers into the level it has left.
        board = mgr()->getGameBoard();
        shooter = mgr()->getShooterView();
    }
    bool ready() {
        ShooterView* s = mgr()->getShooterView();
        return mgr()->getGameBoard() && s && s->getWaitShootingBall() && s->canOprate();
    }
    void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }
    // Steps until the dialog opens (at most `frames` frames).
    bool waitDialog(const char* name, int frames = 900) {
        // Looks before each step, so a dialog that is already open costs no frame, and the limit
        // turns a dialog that never comes into a failure instead of a hang.
        for (int i = 0; i < frames && !mgr()->existDialog(name); ++i) step();
        return mgr()->existDialog(name);
    }
    // What every path must leave: normal speed and touches reaching the screen.
    void expectPlayable() {
        EXPECT_FLOAT_EQ(eng::Director::getInstance()->getScheduler()->getTimeScale(), 1.f);
        EXPECT_EQ(gameScene()->getChildByName("invalid_touch_node"), nullptr);
        // A lower bound, since a path may lift the touch block more than once.
        EXPECT_GE(countOf("forbid_oprate_end"), 1);
    }

    // Both stay null until enterLevel has seen a ready shooter; the fixture only borrows them.
    GameBoard* board = nullptr;
    ShooterView* shooter = nullptr;
};

TEST_F(LevelEnd, AWinFliesEveryLeftoverBallForItsBonusThenOpensTheWinDialog) {
    // All the numbers below rest on these 25 balls: none is shot, so each one is left over for the
    // bonus.
    ASSERT_EQ(shooter->getRetainCount(), 25);
    const int scoreBefore = mgr()->getCurScore();
    post("tool_one_key_pass");
    ASSERT_TRUE(waitDialog("NormalGameOverDialog", 1200));
    EXPECT_TRUE(board->getWindupStarted());
    // The bonus score is the worth of the latest ball, not the sum: it grows by 1000 a ball and
    // ends at 25000, while the balls together add 325000 to the level's score.
    EXPECT_EQ(board->getBonusScore(), 25 * 1000);
    // 1000 + 2000 + ... + 25000 for the bonus alone.
    EXPECT_GE(mgr()->getCurScore() - scoreBefore, 1000 * 25 * 26 / 2);
    EXPECT_EQ(countOf("noti_game_show_skip_btn"), 1);
    EXPECT_EQ(countOf("noti_game_hide_skip_btn"), 1);
    EXPECT_EQ(shooter->getRetainCount(), 0);
    EXPECT_TRUE(GameData::getInstance()->getIsGameOver());
    // The count at the moment the level ended is kept apart from the shooter's own, which the
    // bonus has run down to 0.
    EXPECT_EQ(GameData::getInstance()->getEndRetainShooterBallCount(), 25);
    // The win dialog saved the level as passed.
    EXPECT_EQ(GameData::getInstance()->getMaxPassLevelId(), 1);
    expectPlayable();
    stepFrames(120);
    EXPECT_EQ(mgr()->getDialogStack().size(), 1u) << "one win dialog, however long it stays";
}

TEST_F(LevelEnd, SkippingTheBonusScoresTheBallsNotYetFlownAtOnce) {
    const int scoreBefore = mgr()->getCurScore();
    post("tool_one_key_pass");
    // Stops on the first frame that shows 2000. The exact check after it would fail if two balls
    // were scored in one frame and the value jumped past.
    for (int i = 0; i < 600 && board->getBonusScore() < 2000; ++i) step();
    ASSERT_EQ(board->getBonusScore(), 2000) << "two balls flown before the skip";
    post("noti_game_skip_win_anim");
    // No frame is stepped between the post and these checks, so the skip has to settle the other
    // 23 balls (3000 + ... + 25000 = 322000) inside the notification itself.
    EXPECT_EQ(shooter->getRetainCount(), 0);
    EXPECT_EQ(board->getBonusScore(), 25 * 1000);
    ASSERT_TRUE(waitDialog("NormalGameOverDialog", 300)) << "the dialog follows the skip within 5 s";
    EXPECT_GE(mgr()->getCurScore() - scoreBefore, 1000 * 25 * 26 / 2);
    expectPlayable();
}

TEST_F(LevelEnd, ALossOffersTheReviveAndACoinRevivePlaysOnWithFiveShots) {
    GameData* data = GameData::getInstance();
    // Enough for the first revive at 200, which leaves the 300 checked below. That is less than
    // the 400 of the second offer, which must open all the same.
    data->setCurGold(500);
    // With no shots left, the 5 found after the revive can only be the revive's own.
    shooter->setRetainCount(0);
    post("noti_tool_one_key_fail");
    ASSERT_TRUE(waitDialog("ReviveDialog", 30));
    EXPECT_TRUE(board->getWaitReviveState());
    EXPECT_FALSE(mgr()->existDialog("GameFailDialogN"));
    // A second announcement of the end while the offer is open opens nothing more.
    post("game_game_over\t");
    stepFrames(2);
    EXPECT_EQ(mgr()->getDialogStack().size(), 1u);
    expectPlayable();

    auto* revive = dynamic_cast<ReviveDialog*>(mgr()->getDialog("ReviveDialog"));
    ASSERT_NE(revive, nullptr);
    // Called directly, so the payment is tested without the dialog's button.
    revive->useGoldRevive();
    stepFrames(240);  // the revive's +5 flies in
    EXPECT_EQ(data->getCurGold(), 300);
    EXPECT_FALSE(mgr()->existDialog("ReviveDialog"));
    EXPECT_FALSE(board->getWaitReviveState());
    // The revive has to take back the end of the level on the board as well as in GameData, or the
    // shooter would stay blocked.
    EXPECT_FALSE(board->getLevelEnded());
    EXPECT_FALSE(data->getIsGameOver());
    EXPECT_EQ(shooter->getRetainCount(), 5);
    EXPECT_TRUE(shooter->canOprate());
    expectPlayable();

    // The five shots run out again: the offer comes back, at the doubled price.
    shooter->setRetainCount(0);
    post("noti_tool_one_key_fail");
    ASSERT_TRUE(waitDialog("ReviveDialog", 30));
    revive = dynamic_cast<ReviveDialog*>(mgr()->getDialog("ReviveDialog"));
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(revive->getCost(), 400);
}

TEST_F(LevelEnd, AWatchedAdRevivePlaysOn) {
    // Without gold the offer rests on the ad revive alone, and the five shots cannot have been
    // bought.
    GameData::getInstance()->setCurGold(0);
    shooter->setRetainCount(0);
    post("noti_tool_one_key_fail");
    ASSERT_TRUE(waitDialog("ReviveDialog", 30));
    // What the offer posts once the ad was watched to its end (the offer's own ad path is tested with
    // the level dialogs).
    post("revive_watch_ads_revive");
    stepFrames(240);  // the revive's +5 flies in
    EXPECT_FALSE(board->getLevelEnded());
    EXPECT_EQ(shooter->getRetainCount(), 5);
    EXPECT_TRUE(shooter->canOprate());
    expectPlayable();
}

// One way to lose: the gold and the revives left of each kind, and whether the offer should open.
// The name becomes part of the gtest name, so it must be unique and free of spaces.
struct LossCase {
    const char* name;
    int gold, goldRevives, adRevives;
    bool offer;
};

class LevelLoss : public LevelEnd, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LevelLoss, EndsOnTheFailDialog) {
    const LossCase& c = GetParam();
    GameData* data = GameData::getInstance();
    // SetUp has already entered the level; these values only have to be there before the fail
    // notification, which weighs them.
    data->setCurGold(c.gold);
    data->setRetainGoldReviveCount(c.goldRevives);
    data->setRetainAdsReviveCount(c.adRevives);
    shooter->setRetainCount(0);
    post("noti_tool_one_key_fail");
    stepFrames(2);
    // Checked in both directions: a case without an offer must not show it even briefly before the
    // fail dialog.
    EXPECT_EQ(mgr()->existDialog("ReviveDialog"), c.offer);
    if (c.offer) {
        auto* revive = dynamic_cast<ReviveDialog*>(mgr()->getDialog("ReviveDialog"));
        ASSERT_NE(revive, nullptr);
        // Refusing the offer is what leads on to the fail dialog; without this the wait below
        // would run out.
        revive->onClickBtnClose(nullptr);
    }
    ASSERT_TRUE(waitDialog("GameFailDialogN", 600));
    EXPECT_FALSE(mgr()->existDialog("ReviveDialog"));
    EXPECT_TRUE(data->getIsGameOver());
    // Still 0, where a win of the same level makes it 1.
    EXPECT_EQ(data->getMaxPassLevelId(), 0);
    // The fail dialog's own notification again opens no second one.
    post("noti_game_show_fail_dialog");
    EXPECT_EQ(mgr()->getDialogStack().size(), 1u);
    expectPlayable();
}

// The first case has gold revives left but 150 gold against a price of 200, the second has gold
// but no revives, and the third could pay either way, so only there does the offer open.
INSTANTIATE_TEST_SUITE_P(Revives, LevelLoss,
                         ::testing::Values(LossCase{"GoldBelowThePriceAndNoAdRevive", 150, 3, 0, false},
                                           LossCase{"NoReviveOfEitherKindLeft", 5000, 0, 0, false},
                                           LossCase{"OfferRefused", 5000, 3, 1, true}),
                         [](const ::testing::TestParamInfo<LossCase>& c) { return c.param.name; });

TEST_F(LevelEnd, TheDeveloperFailWithTheGoalReachedEndsAsAWin) {
    // No goal balls remain, so the fail notification must find the level won. The shooter still
    // holds its balls, hence the same long wait as for a win with its bonus.
    mgr()->setRetainTaskBall(0);
    post("noti_tool_one_key_fail");
    ASSERT_TRUE(waitDialog("NormalGameOverDialog", 1200));
    EXPECT_FALSE(mgr()->existDialog("ReviveDialog"));
}

TEST_F(LevelEnd, AWinLeavesAChristmasSweetOnlyOnTheNewestLevelFromThirtyOneWhileTheEventIsOpen) {
    struct Case {
        int level, newest;
        bool open, sweet;
    };
    const std::time_t inSeason = eng_test::localNoon(2026, 12, 20),
                      offSeason = eng_test::localNoon(2026, 3, 14);
    // The first case meets every condition and each other case breaks just one: level 30 is below
    // 31, level 31 is no longer the newest when 32 is, and the last is out of season.
    for (const Case c : {Case{31, 31, true, true}, Case{30, 30, true, false}, Case{31, 32, true, false},
                         Case{31, 31, false, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " newest " + std::to_string(c.newest) +
                     (c.open ? " in season" : " off season"));
        // Restarts the app for each case. Only the base SetUp is called, because the fixture's own
        // would enter level 1 before the clock and the stars are set. The last round is closed by
        // gtest's own TearDown.
        TearDown();
        AppFixture::SetUp();
        const std::time_t now = c.open ? inSeason : offSeason;
        // Set after TearDown, which clears the clock. The lambda copies the time because it
        // outlives this round of the loop.
        setGameClock([now] { return now; });
        ChristmasMgr* christmas = ChristmasMgr::getInstance(true);
        ASSERT_EQ(christmas->isOpen(), c.open);
        GameData* data = GameData::getInstance(false);
        // Stars on every level before the newest make that one the next to play: for 31, levels 1
        // to 30 get three stars.
        for (int id = 1; id < c.newest; ++id) data->setStarNum(id, 3);
        ASSERT_EQ(data->getBestNewLevelId(), c.newest);
        enterLevel(c.level);
        post("tool_one_key_pass");
        // Two frames are enough because the sweet is decided when the level ends, not when the win
        // dialog opens.
        stepFrames(2);
        ASSERT_TRUE(board->getLevelEnded());
        EXPECT_EQ(christmas->getWaitGetSweetState(), c.sweet);
    }
}
