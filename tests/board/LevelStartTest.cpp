/*
 * Runs levels inside the launched game and watches them frame by frame. A test calls launch, then
 * enter, which prepares level_, hands its address to GameData and starts the game; stepUntil with
 * ready then waits until the shooter takes touches. From there the tests touch the screen, tap
 * nodes or post notifications, and read the result from positions, the scheduler's time scale,
 * notification counts and logged events. The ad tests also need a reward ad loaded before it is
 * asked for.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/LevelDataMgr.h"
#include "engine/events/NotificationCenter.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/CheckUI.h"
#include "game/board/GameBoard.h"
#include "sdk/AdsDelegate.h"
#include "tests/flow/FlowFixture.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/CourseDialog.h"
#include "ui/dialog/ReviveDialog.h"
#include "ui/game/PowerSlotView.h"
#include "ui/game/ShooterView.h"
#include "ui/game/TopView.h"
#include "utils/CStrinCfg.h"

// A level entered as the player enters it, on the launched game with the desktop host's ads: the
// slide into place with its speed-up, the goal banner, the tutorial card and the shooter's entrance;
// the side controls beside the board; a revive paid with a watched ad.
namespace {

using Show = host::HostConfig::Show;

// The scale belongs to the one scheduler of the whole game, so a speed-up that is not undone would
// outlast the level.
float timeScale() {
    return eng::Director::getInstance()->getScheduler()->getTimeScale();
}

class BoardFlow : public FlowFixture {
protected:
    // Level `id`'s file, or a level of `rows` full rows of alternating colours.
    void enter(int rows = 0, const std::string& course = "", int id = 1) {
        LevelDataMgr::getInstance()->init();
        GameData* data = GameData::getInstance(false);
        data->setCurLevelId(id);
        // A copy, so that the changes below do not reach the level kept by the manager.
        level_ = *LevelDataMgr::getInstance()->getLevelData(id, false);
        // Always overwritten: with the default empty course the level opens without a tutorial
        // card, whatever its file says.
        level_.course = course;
        if (rows > 0) {
            level_.map.clear();
            // Even rows hold 11 balls and odd rows 10. The colour changes every second row and
            // repeats after six: rows 0 and 1 get colour 1, rows 2 and 3 colour 2, rows 4 and 5
            // colour 3, row 6 colour 1 again.
            for (int r = 0; r < rows; ++r)
                level_.map.push_back(std::vector<int>(r % 2 ? 10 : 11, kindword::colorBall(1 + (r / 2) % 3)));
        }
        // GameData gets the address, not a copy made here, so level_ is a member of the fixture
        // and not a local of this method.
        data->setLevelData(&level_);
        // Cleared just before the start, so every countOf in a test counts from this entry on.
        clearPosts();
        mgr()->startGame(false);
        board = mgr()->getGameBoard();
        ASSERT_NE(board, nullptr);
    }
    // Tests the condition before each step and once more at the end, so a condition met by the
    // very last frame still counts.
    bool stepUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) step();
        return done();
    }
    bool ready() {
        ShooterView* s = mgr()->getShooterView();
        return s && s->getWaitShootingBall() && s->canOprate();
    }
    // Finds the first visible direct child of the board whose layout path contains the given text.
    // Hidden nodes are passed over, so null means that nothing is shown, not that nothing exists.
    CsbNode* shownChild(const char* layout) const {
        for (eng::Node* child : board->getChildren())
            if (auto* csb = dynamic_cast<CsbNode*>(child);
                csb && csb->isVisible() && csb->getCsbPath().find(layout) != std::string::npos)
                return csb;
        return nullptr;
    }
    CsbNode* banner() const { return shownChild("GoalBanner"); }
    CsbNode* observeHint() const { return shownChild("CheckTeach"); }
    float ballLayerY() const { return board->getBallParent()->getPositionY(); }
    // What every path must leave: normal speed and touches reaching the screen.
    void expectPlayable() {
        EXPECT_FLOAT_EQ(timeScale(), 1.f);
        EXPECT_EQ(gameScene()->getChildByName("invalid_touch_node"), nullptr);
        EXPECT_FALSE(board->getSpeedUpArmed());
    }
    // Taps the middle of the node, worked out in its own space and turned into world space, so it
    // still hits after the node has moved. A frame passes after the press and after the release.
    void tapAt(eng::Node* node) {
        const eng::Vec2 p = node->convertToWorldSpace(
            eng::Vec2(node->getContentSize().width / 2.f, node->getContentSize().height / 2.f));
        touchDown(1, p);
        step();
        touchUp(1, p);
        step();
    }

    LevelData level_;
    GameBoard* board = nullptr;
};

// --- the level start ------------------------------------------------------------------------------

TEST_F(BoardFlow, ADeepLevelSlidesIntoPlaceThenShowsItsGoalAndBringsTheShooter) {
    launch("33");
    enter(20);
    const float start = ballLayerY();
    EXPECT_FLOAT_EQ(start, static_cast<float>(board->getLoadStartY()));
    // Half a second, just short of the 0.6 s wait; the ten frames allowed below reach past it.
    stepFrames(30);
    EXPECT_FALSE(board->isSliding()) << "the slide waits 0.6 s for the play screen";
    ASSERT_TRUE(stepUntil([&] { return board->isSliding(); }, 10));
    EXPECT_TRUE(board->getSpeedUpArmed());
    const float target = board->getLatestMapY();
    // 0.06 s a row from the first rows in view to the row below the last one on the anchor line.
    const int slideFrames = static_cast<int>((target - start) / board::kRowPitch * 0.06f * 60.f);
    // At 0.06 s a row the slide takes 3.6 frames a row, and the cast drops the fraction. Looking
    // two frames before and two frames after the computed end leaves room for that rounding.
    stepFrames(slideFrames - 2);
    EXPECT_TRUE(board->isSliding());
    stepFrames(4);
    EXPECT_FALSE(board->isSliding());
    EXPECT_NEAR(ballLayerY(), target, 0.01f);
    EXPECT_TRUE(mgr()->getTopView()->isVisible());
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(mgr()->getShooterView(), nullptr) << "the shooter comes after the banner";
    EXPECT_EQ(countOf("forbid_oprate_end"), 0) << "touches stay blocked until the shooter comes";

    ASSERT_TRUE(stepUntil([&] { return ready(); }, 300));
    EXPECT_EQ(banner(), nullptr);
    EXPECT_GE(countOf("forbid_oprate_end"), 1);
    // Exactly one: the slide, the banner and the shooter's entrance are all part of a single
    // start.
    EXPECT_EQ(eventCount("level_start"), 1);
    EXPECT_EQ(eventCount("game_start"), 1);
    EXPECT_TRUE(board->getCheckUI()->isVisible());
    ASSERT_NE(board->getVortexNode(), nullptr);
    EXPECT_TRUE(board->getVortexNode()->getCsbTimeline()->isPlaying());
    // Full scale means that the shooter's entrance has finished, not merely begun.
    EXPECT_FLOAT_EQ(mgr()->getShooterView()->getScale(), 1.f);
    expectPlayable();
}

TEST_F(BoardFlow, ATouchDuringTheSlideDoublesTheGamesSpeedUntilTheSlideEnds) {
    launch("33");
    enter(20);
    ASSERT_TRUE(stepUntil([&] { return board->isSliding(); }, 60));
    const float start = ballLayerY(), target = board->getLatestMapY();
    // The length of the slide at normal speed, as the measure for the sped-up one.
    const int normalFrames = static_cast<int>((target - start) / board::kRowPitch * 0.06f * 60.f);
    // Press and release without a frame between them: the speed must change in the touch handling
    // itself.
    touchDown(1, {360, 640});
    touchUp(1, {360, 640});
    EXPECT_FLOAT_EQ(timeScale(), 2.f);
    EXPECT_FALSE(board->getSpeedUpArmed());
    // A second touch changes nothing more.
    touchDown(1, {360, 640});
    touchUp(1, {360, 640});
    EXPECT_FLOAT_EQ(timeScale(), 2.f);
    int frames = 0;
    // Limited to the normal length, so a slide that was not sped up fails the checks below instead
    // of passing late.
    while (board->isSliding() && frames < normalFrames) {
        step();
        ++frames;
    }
    EXPECT_FALSE(board->isSliding());
    // Double speed halves the frames: a slide of 20 row pitches takes 72 at normal speed and about
    // 36 here, give or take two for rounding.
    EXPECT_NEAR(frames, normalFrames / 2, 2);
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    ASSERT_TRUE(stepUntil([&] { return ready(); }, 300));
    expectPlayable();
}

TEST_F(BoardFlow, LeavingInTheMiddleOfASpedUpSlideLeavesTheGameAtNormalSpeed) {
    launch("33");
    enter(20);
    ASSERT_TRUE(stepUntil([&] { return board->isSliding(); }, 60));
    touchDown(1, {360, 640});
    touchUp(1, {360, 640});
    ASSERT_FLOAT_EQ(timeScale(), 2.f);
    mgr()->exitGame(nullptr);
    // Read before any frame is stepped, so leaving must restore the speed itself; the end of the
    // slide, which normally does so, never comes.
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    EXPECT_EQ(mgr()->getGameBoard(), nullptr);
    // Two more seconds show that nothing left over from the slide changes the speed later. The
    // board pointer is not used after the exit.
    stepFrames(120);
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
}

TEST_F(BoardFlow, ALevelWithATutorialWaitsForTheCardsButtonWithTheTouchBlockLifted) {
    launch("33");
    enter(0, "anim04_Energy");
    ASSERT_TRUE(stepUntil([&] { return mgr()->existDialog("CourseDialog"); }, 400));
    // The block has to be lifted for the card, because its button could not be pressed otherwise.
    EXPECT_EQ(countOf("forbid_oprate_end"), 1);
    stepFrames(120);
    EXPECT_EQ(mgr()->getShooterView(), nullptr) << "nothing comes in while the card is open";
    auto* card = dynamic_cast<CourseDialog*>(mgr()->getDialog("CourseDialog"));
    ASSERT_NE(card, nullptr);
    // The handler tells its buttons apart by the widget it is given, so the card's real button is
    // passed.
    card->onBtnClicked(dynamic_cast<eng::ui::Widget*>(card->getCsbNode()->getSubNode("btn")));
    ASSERT_TRUE(stepUntil([&] { return ready(); }, 300));
    EXPECT_FALSE(mgr()->existDialog("CourseDialog"));
    expectPlayable();
}

// --- the side controls ----------------------------------------------------------------------------

TEST_F(BoardFlow, TheMagnifierOpensTheWholeBoardViewWhereADragStopsAtEitherEnd) {
    launch("33");
    enter(20);
    ASSERT_TRUE(stepUntil([&] { return ready(); }, 400));
    CheckUI* panel = board->getCheckUI();
    // The two ends of the drag: home is where the layer rests during play, top the lower position
    // that brings the first row into view.
    const float home = board->getLatestMapY(), top = board->getLowestMapY();
    // The last drag below moves 100 units, so the board must have more travel than that or the
    // move would end at the stop.
    ASSERT_GT(home, top + 100.f);
    tapAt(panel->getMagnifierButton());
    EXPECT_TRUE(panel->getWatchAll());
    EXPECT_EQ(countOf("noti_game_watch_all_balls_on"), 1);
    EXPECT_FALSE(mgr()->getShooterView()->isVisible());
    // A second tap within half a second does nothing.
    tapAt(panel->getMagnifierButton());
    EXPECT_TRUE(panel->getWatchAll());
    // Past the half-second guard, so that the next tap on the magnifier counts.
    stepFrames(40);
    EXPECT_FALSE(mgr()->getTopView()->isVisible());

    touchDown(1, {360, 700});
    touchMove(1, {360, -2000});
    EXPECT_FLOAT_EQ(ballLayerY(), top) << "dragged down past the first row";
    touchMove(1, {360, 5000});
    EXPECT_FLOAT_EQ(ballLayerY(), home) << "dragged up past the last row";
    // The finger is now 100 below its start at 700, and the layer ends 100 below home. The drag is
    // therefore measured from where it began: adding up single moves would take 4400 off the home
    // position and end at the top stop.
    touchMove(1, {360, 600});
    touchUp(1, {360, 600});
    EXPECT_NEAR(ballLayerY(), home - 100.f, 0.01f);

    tapAt(panel->getMagnifierButton());
    EXPECT_FALSE(panel->getWatchAll());
    EXPECT_EQ(countOf("noti_game_watch_all_balls_off"), 1);
    // Checked straight after the tap: closing the view puts the layer back at once, from wherever
    // the drag left it.
    EXPECT_FLOAT_EQ(ballLayerY(), home);
    EXPECT_TRUE(mgr()->getShooterView()->isVisible());
    EXPECT_TRUE(mgr()->getTopView()->isVisible());
    stepFrames(30);
    EXPECT_TRUE(ready()) << "play goes on";
}

TEST_F(BoardFlow, TheWholeBoardViewShowsItsHintUntilATouchTakesItAway) {
    launch("33");
    enter(20);
    ASSERT_TRUE(stepUntil([&] { return ready(); }, 400));
    CheckUI* panel = board->getCheckUI();
    EXPECT_EQ(observeHint(), nullptr);
    // Two rounds, because the hint must come back on the second opening after being dismissed in
    // the first.
    for (int view = 0; view < 2; ++view) {
        tapAt(panel->getMagnifierButton());
        ASSERT_TRUE(panel->getWatchAll());
        CsbNode* hint = observeHint();
        ASSERT_NE(hint, nullptr) << "each whole-board view shows the hint";
        auto* text = dynamic_cast<eng::ui::Text*>(hint->getSubNode("root/tip"));
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->getString().empty());
        EXPECT_EQ(text->getString(), getLocalString("observe_mode"));
        stepFrames(40);  // past the magnifier's half-second guard
        // The first touch only takes the hint away: the magnifier under it stays unpressed.
        tapAt(panel->getMagnifierButton());
        EXPECT_EQ(observeHint(), nullptr);
        EXPECT_TRUE(panel->getWatchAll());
        // This tap follows the one that removed the hint almost at once and must still work, so
        // taking the hint away may not start the half-second guard.
        tapAt(panel->getMagnifierButton());
        EXPECT_FALSE(panel->getWatchAll());
        // Lets the guard run out before the next round taps the magnifier again.
        stepFrames(40);
        EXPECT_TRUE(ready()) << "play goes on";
    }
}

TEST_F(BoardFlow, TheAdButtonsStackAtTheLeftAndTheSecondSlidesDownWhenTheFirstGoes) {
    launch("33");
    enter();
    ASSERT_TRUE(stepUntil([&] { return ready(); }, 400));
    // Shown in this order, the energy button takes the lower place at 390 and the other stands 140
    // above it.
    board->showBtnEnergy(true);
    board->showBtnAdd5(true);
    stepFrames(30);
    ASSERT_NE(board->getEnergyButton(), nullptr);
    ASSERT_NE(board->getAdd5Button(), nullptr);
    EXPECT_EQ(board->getEnergyButton()->getPosition(), eng::Vec2(-300.f, 390.f));
    EXPECT_EQ(board->getAdd5Button()->getPosition(), eng::Vec2(-300.f, 530.f));

    // Choosing a booster steps them aside, putting it back brings them home.
    eng::NotificationCenter::getInstance()->postNotification("noti_prop_bomb_sel");
    stepFrames(20);
    // Only x changes, from -300 to -500: each button leaves sideways and keeps its place in the
    // stack.
    EXPECT_EQ(board->getAdd5Button()->getPosition(), eng::Vec2(-500.f, 530.f));
    EXPECT_FALSE(board->getCheckUI()->isVisible());
    eng::NotificationCenter::getInstance()->postNotification("noti_prop_cancel");
    stepFrames(20);
    EXPECT_EQ(board->getAdd5Button()->getPosition(), eng::Vec2(-300.f, 530.f));
    EXPECT_TRUE(board->getCheckUI()->isVisible());

    board->showBtnEnergy(false);
    // One second covers both moves, the first button leaving and the second coming down to 390.
    stepFrames(60);
    EXPECT_EQ(board->getEnergyButton(), nullptr);
    EXPECT_EQ(board->getAdd5Button()->getPosition(), eng::Vec2(-300.f, 390.f));
    expectPlayable();
}

// One tap on an ad button: which button, how the host's ad ends, whether the energy slot is
// already full, and whether a reward is due.
struct AdCase {
    const char* name;
    bool add5;
    Show show;
    bool slotFull;
    bool rewarded;
};

class AdButton : public BoardFlow, public ::testing::WithParamInterface<AdCase> {};

TEST_P(AdButton, GivesItsRewardOnceForAWatchedAd) {
    const AdCase& c = GetParam();
    host::HostConfig host = quickHost();
    // Set before launch, which takes the host's settings.
    host.reward.show = c.show;
    launch("33", host);
    // The energy slot (and its button) comes from its own level on.
    enter(0, "", c.add5 ? 1 : std::max(1, GameData::getInstance(false)->getEnergyNeedLevelId()));
    ASSERT_TRUE(stepUntil([&] { return ready(); }, 400));
    // The ad is loaded and checked first, so a missing reward below cannot come from an ad that
    // was not ready.
    AdsDelegate::getInstance()->loadRewardAds();
    advance(0.2f);
    ASSERT_TRUE(AdsDelegate::getInstance()->isRewardAdsLoaded());
    ShooterView* shooter = mgr()->getShooterView();
    auto* slot = dynamic_cast<PowerSlotView*>(board->getPowerSlotView());
    if (c.add5) board->showBtnAdd5(true);
    stepFrames(30);
    CsbNode* button = c.add5 ? board->getAdd5Button() : board->getEnergyButton();
    ASSERT_NE(button, nullptr) << "the energy button comes with the slot";
    if (c.slotFull) slot->chargeFullPower();
    // Taken before the tap, so the five balls are measured against what the shooter held then.
    const int shots = shooter->getRetainCount();
    tapAt(button->getSubNode("btn"));
    advance(2.f);
    const int uses = c.add5 ? board->getAdd5Uses() : board->getEnergyUses();
    // The uses count down: one at the start, none after a reward. A cancelled ad or a full slot
    // must leave the one use in place.
    EXPECT_EQ(uses, c.rewarded ? 0 : 1);
    EXPECT_EQ(eventCount(c.add5 ? "item_110" : "item_107"), c.rewarded ? 1 : 0);
    advance(1.f);
    if (c.add5) {
        EXPECT_EQ(shooter->getRetainCount(), shots + (c.rewarded ? 5 : 0)) << "the five balls have flown in";
    }
    // Without a reward the very same button must still be there, not a new one in its place.
    EXPECT_EQ(c.add5 ? board->getAdd5Button() : board->getEnergyButton(), c.rewarded ? nullptr : button)
        << "the button goes with its last reward";
    // Five shots left again later: a spent button does not come back.
    if (c.add5 && c.rewarded) {
        board->showBtnAdd5(true);
        EXPECT_EQ(board->getAdd5Button(), nullptr);
    }
}

// In the last case the ad would finish if it were shown, so the missing reward comes from the full
// slot alone.
INSTANTIATE_TEST_SUITE_P(Rewards, AdButton,
                         ::testing::Values(AdCase{"FiveBallsWatched", true, Show::Finished, false, true},
                                           AdCase{"FiveBallsCancelled", true, Show::Cancelled, false, false},
                                           AdCase{"EnergyWatched", false, Show::Finished, false, true},
                                           AdCase{"EnergyWithTheSlotFullShowsNoAd", false, Show::Finished,
                                                  true, false}),
                         [](const ::testing::TestParamInfo<AdCase>& c) { return c.param.name; });

// --- a revive paid with an ad ---------------------------------------------------------------------

TEST_F(BoardFlow, ALossRevivedWithAWatchedAdPlaysOnWithFiveShots) {
    launch("33");
    enter();
    ASSERT_TRUE(stepUntil([&] { return ready(); }, 400));
    // Loaded before the loss, so the offer has an ad to play.
    AdsDelegate::getInstance()->loadRewardAds();
    advance(0.2f);
    // No gold, so only the ad can pay for the revive.
    GameData::getInstance(false)->setCurGold(0);
    mgr()->getShooterView()->setRetainCount(0);
    eng::NotificationCenter::getInstance()->postNotification("noti_tool_one_key_fail");
    ASSERT_TRUE(stepUntil([&] { return mgr()->existDialog("ReviveDialog"); }, 30));
    auto* revive = dynamic_cast<ReviveDialog*>(mgr()->getDialog("ReviveDialog"));
    ASSERT_NE(revive, nullptr);
    // Takes the dialog's whole ad path through the desktop host instead of posting its final
    // notification.
    revive->watchAdsRevive();
    ASSERT_TRUE(stepUntil([&] { return ready(); }, 400)) << "the desktop ad ran and paid the revive";
    EXPECT_FALSE(mgr()->existDialog("ReviveDialog"));
    EXPECT_FALSE(board->getLevelEnded());
    // The shooter was emptied before the loss, so these are exactly the five shots of the revive.
    EXPECT_EQ(mgr()->getShooterView()->getRetainCount(), 5);
    expectPlayable();
}

}  // namespace
