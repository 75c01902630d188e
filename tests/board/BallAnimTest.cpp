/*
 * Starts ball animations on small boards and checks that the turn waits for them and is then let
 * go. A typical test lays out a board from text rows, steps a few frames so it settles, starts an
 * animation on one ball and reads the counters at once, midway and after the animation has had
 * time to end. Counters, posts and the random seed are shared state, so posts are cleared before a
 * fresh count and loops that build several boards tear the fixture down and set it up between
 * passes. Later tests cover overlays and colour changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "engine/platform/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "game/balls/BallFactory.h"
#include "game/balls/ColorBall.h"
#include "game/balls/DrawBall.h"
#include "game/board/CloudStateRootUI.h"
#include "game/board/GameAnimUI.h"
#include "game/board/KnotStateRootUI.h"
#include "game/board/RandomStateRootUI.h"
#include "ui/base/BaseView.h"
#include "ui/base/CsbNode.h"
#include "ui/game/PowerSlotView.h"

namespace {

// The value is ORed into the colour word, so one call fills one extra field; a second flag has to
// be ORed on by the caller. With the defaults nothing is added and the result is the plain colour
// ball.
int word(int colour, int shift = 0, int value = 0) {
    return kindword::colorBall(colour) | (value << shift);
}

// A board at rest, its counters watched: every way a ball leaves it must bring both of the
// board's running-animation counters back to zero, and the clear posts must pair up.
class BallAnim : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The burst pictures, as the play screen loads them.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/blast.plist");
        // Seeding comes last, so a test starts from the same random sequence whatever the base
        // set-up drew. A test that calls SetUp again in a loop is put back to 7 as well and must
        // set its own seed afterwards.
        eng::Random::seed(7);
    }
    // One simulated second is 60 frames: the default 4 s steps 240 frames and 1.f steps 60. A
    // fraction of a frame is cut off.
    void runToRest(float seconds = 4.f) { stepFrames(static_cast<int>(seconds * 60.f)); }
    // The counters show that nothing is pending now; the posts show that each kind was added as
    // often as it was withdrawn. Posts are counted since the last clearPosts, so clearing them
    // while an animation runs would leave its closing post without a partner.
    void expectAtRest() {
        EXPECT_EQ(board_->getWaitClearBallCount(), 0);
        EXPECT_EQ(board_->getDropCount(), 0);
        EXPECT_EQ(countOf("game_add_clear_ball"), countOf("game_sub_clear_ball"));
        EXPECT_EQ(countOf("game_add_drop_ball"), countOf("game_sub_drop_ball"));
    }
    // The ball in a cell, taken out of the grid as the board's clear step takes a dying ball.
    BaseBall* takeOut(int row, int col) {
        // The pointer is read before the reset because the grid no longer gives the ball
        // afterwards. The ball itself stays usable, so the caller can go on to burst it. An empty
        // cell is left alone and gives null.
        BaseBall* b = board_->getBall(row, col);
        if (b) board_->resetBall(b->getPos(), true);
        return b;
    }
};

// One case of the loop below: the text of row 0, whose first ball is the one sent off, and a
// function that only starts the animation. The loop steps the frames.
struct WayOff {
    const char* name;
    const char* map;
    std::function<void(BaseBall*)> start;
};

TEST_F(BallAnim, EveryWayOffTheBoardHoldsTheTurnUntilItEnds) {
    const std::vector<WayOff> ways = {
        {"burst of a colour ball", "R B",
         [](BaseBall* b) {
             b->setLife(0);
             b->setDieState(true);
             b->playClearBallAnim();
         }},
        {"burst of a stone ball", "S B",
         [](BaseBall* b) {
             // A plain hit leaves a stone as it is, so the sure-kill mark has to be set before the
             // hit for it to burst.
             b->setSeckillState(true);
             b->playHitAnim();
         }},
        {"fall", "R B", [](BaseBall* b) { b->playDropBallAnim(); }},
        {"knotted fall", "R* B", [](BaseBall* b) { b->playDropBallAnim(); }},
        {"settle", "R B", [](BaseBall* b) { b->playSettleAnim(); }},
    };
    for (const WayOff& way : ways) {
        SCOPED_TRACE(way.name);
        makeBoard({way.map, " G G"});
        stepFrames(5);
        clearPosts();
        BaseBall* ball = board_->getBall(0, 0);
        ASSERT_NE(ball, nullptr);
        // The ball leaves the board while the frames run and its parent may let go of it; this
        // reference keeps the pointer valid until the release at the end of the pass.
        ball->retain();
        way.start(ball);
        stepFrames(3);
        // A settling ball is not required to raise a counter, so for it the test looks for one
        // game_clear_settle_ball post instead.
        const bool settle = std::string(way.name) == "settle";
        if (!settle) {
            // The sum is tested because a burst raises the clear counter and a fall raises the
            // drop counter, and this loop runs both.
            EXPECT_GT(board_->getWaitClearBallCount() + board_->getDropCount(), 0);
        }
        runToRest();
        expectAtRest();
        if (settle) {
            EXPECT_EQ(countOf("game_clear_settle_ball"), 1);
        }
        ball->release();
        // The next way gets a fresh board with counters at zero, so a leak in one way cannot hide
        // in another. The SetUp of the last pass is matched by the TearDown that the test
        // framework runs.
        TearDown();
        SetUp();
    }
}

// One hit can take off several layers. A plain hit on ice under a cloud removes both and the ball
// lives. Under a closed shield the cloud still goes but the ball does not count as hit. A sure
// kill goes through the shield, yet on ice it only takes the ice, unless it comes from a booster,
// which kills at once.
TEST_F(BallAnim, AHitLiftsACloudThenIceThenAShieldDecides) {
    using namespace kindword;
    // The word and the two flags are what goes in; the rest is what must be read from the ball
    // right after the hit.
    struct Case {
        const char* name;
        int word;
        bool seckill, propHit;
        bool isHit, dies;
        int ice, cloud;
    };
    const int red = colorBall(COLOR_RED);
    const Case cases[] = {
        {"ice and a cloud", red | (1 << kIceShift) | (1 << kCloudShift), false, false, true, false, 0, 0},
        {"a closed shield and a cloud", red | (1 << kDefShift) | (1 << kCloudShift), false, false, false,
         false, 0, 0},
        {"a closed shield, a sure kill", red | (1 << kDefShift), true, false, true, true, 0, 0},
        {"a sure kill on ice", red | (1 << kIceShift), true, false, true, false, 0, 0},
        {"a booster's sure kill on ice", red | (1 << kIceShift), true, true, true, true, 0, 0},
        {"a stone", BaseBall::KIND_STONE, false, false, false, false, 0, 0},
    };
    makeBoard({"B B B B B B B B", " G G G G G G G"});
    stepFrames(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseBall* ball = BallFactory::createBall(c.word);
        ASSERT_NE(ball, nullptr);
        // The ball hangs under the board's ball layer without a cell in the grid, so the hit
        // concerns this ball alone and the rows above stay as they are.
        board_->getBallParent()->addChild(ball);
        // No frame is stepped between making the ball and hitting it, so its view is brought up to
        // date by hand.
        ball->updateView(0.f);
        ball->setSeckillState(c.seckill);
        ball->setPropHit(c.propHit);
        // Both flags are set before the hit, which decides the outcome. The results are read
        // without stepping a frame: states change at once and only the pictures take time.
        ball->playHitAnim();
        EXPECT_EQ(ball->getIsHit(), c.isHit);
        EXPECT_EQ(ball->getDieState(), c.dies);
        EXPECT_EQ(ball->getIceState(), c.ice);
        EXPECT_EQ(ball->getCloudState(), c.cloud);
        runToRest(1.f);
        ball->removeFromParent();
    }
    expectAtRest();
}

TEST_F(BallAnim, AWoodBallCracksAtItsLastHitAndBurstsAfterIt) {
    // A map cell may be a letter or a whole ball word as a decimal number; this one is a wood ball
    // with 3 in its value field.
    makeBoard({std::to_string(BaseBall::KIND_WOOD | (3 << kindword::kValueShift)) + " B B", " G G"});
    stepFrames(3);
    BaseBall* wood = board_->getBall(0, 0);
    // The board takes a life as it marks the ball, then hits it; the last hit finds no life left.
    const int hitsLeft[] = {2, 1, 1};
    for (int hit = 0; hit < 3; ++hit) {
        SCOPED_TRACE(hit);
        // The mark of the previous hit is cleared, otherwise the check below would pass on the
        // second and third rounds without a new hit.
        wood->setIsHit(false);
        wood->loselife(false);
        wood->playHitAnim();
        EXPECT_TRUE(wood->getIsHit());
        EXPECT_EQ(wood->getBallValue(), hitsLeft[hit]);
        EXPECT_EQ(wood->getDieState(), hit == 2);
    }
    EXPECT_EQ(board_->getWaitClearBallCount(), 1);  // the third hit burst it
    runToRest(1.f);
    expectAtRest();
}

TEST_F(BallAnim, AKnottedBallLosesItsRopeAndFallsAMomentLater) {
    makeBoard({"R* B B", " G G"});
    stepFrames(5);
    BaseBall* ball = board_->getBall(0, 0);
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(board_->getKnotStateRootUI()->getStateNode(0, 0), nullptr);
    clearPosts();
    // The knot state is gone from both the ball and the board's layer before a frame has passed.
    // The drop is counted from the start as well, so the turn cannot move on during the pause
    // between cutting the rope and falling.
    ball->playDropBallAnim();
    EXPECT_EQ(ball->getKnotState(), 0);
    EXPECT_EQ(board_->getKnotStateRootUI()->getState(0, 0), 0);
    stepFrames(6);  // 0.1 s: the rope is cut, the ball has not let go yet
    EXPECT_EQ(board_->getDropCount(), 1);
    EXPECT_EQ(ball->getDropMode(), 0);
    // That makes 16 frames, about 0.27 s, by which time the ball has let go and its drop mode has
    // gone from 0 to 1.
    stepFrames(10);
    EXPECT_EQ(ball->getDropMode(), 1);
    runToRest();
    expectAtRest();
}

// The next ball's glow is made the first time it is shown, hidden and shown again without a
// second copy; hiding a ball that never glowed adds nothing to it.
TEST_F(BallAnim, TheNextBallsGlowIsMadeWhenFirstShownAndKeptAfter) {
    makeBoard({"R B"});
    stepFrames(5);
    BaseBall* ball = board_->getBall(0, 0);
    ASSERT_NE(ball, nullptr);
    // Counted after the board has settled, so that children the ball gains while it is set up are
    // not taken for the glow.
    const size_t bare = ball->getChildrenCount();
    struct Step {
        bool show;
        bool shown;
        size_t added;  // children beyond the ball's own
    };
    // The child count goes 0, 1, 1, 1 above the ball's own: hiding first adds nothing, showing
    // makes the glow, hiding keeps the node and showing again uses it.
    const Step steps[] = {{false, false, 0}, {true, true, 1}, {false, false, 1}, {true, true, 1}};
    for (const Step& s : steps) {
        ball->showWaitShooterAnim(s.show);
        EXPECT_EQ(ball->getShooterLightShown(), s.shown);
        EXPECT_EQ(ball->getChildrenCount(), bare + s.added);
    }
}

TEST_F(BallAnim, ATwoColourBallMatchedByOneColourComesBackAsTheOther) {
    makeBoard({"R B", " G G"});
    stepFrames(5);
    BaseBall* ball = board_->getBall(0, 0);
    // The ball is now red with yellow as its second colour, and has a node to show it.
    ball->setColorState(COLOR_YELLOW);
    ASSERT_NE(ball->getColorNode(), nullptr);
    clearPosts();
    // The matched colour is set before the hit, since it tells the ball which of its colours was
    // used up. Here red goes and yellow must remain.
    ball->setClearColor(COLOR_RED);
    ball->playHitAnim();
    EXPECT_TRUE(ball->getIsHit());
    // The change holds the turn like a clear although the ball stays on the board.
    EXPECT_EQ(board_->getWaitClearBallCount(), 1);
    runToRest(1.f);
    EXPECT_EQ(ball->getBallValue(), COLOR_YELLOW);
    EXPECT_EQ(ball->getColorState(), 0);
    EXPECT_EQ(ball->getColorNode(), nullptr);
    // The effect must leave no trace: a ball left shrunken or hidden would still fill its cell in
    // the grid without being seen properly.
    EXPECT_FLOAT_EQ(ball->getBallSprite()->getScale(), 1.f);
    EXPECT_TRUE(ball->isVisible());
    expectAtRest();
}

TEST_F(BallAnim, ABallTakenAwayMidBurstWithdrawsItsClear) {
    makeBoard({"R B", " G G"});
    stepFrames(5);
    BaseBall* ball = takeOut(0, 0);
    ball->setLife(0);
    ball->setDieState(true);
    ball->playClearBallAnim();
    stepFrames(3);
    EXPECT_EQ(board_->getWaitClearBallCount(), 1);
    // The ball goes before its burst can finish, so leaving the scene has to withdraw the pending
    // clear itself. The counter drops to 0 with no frame stepped; if it did not, the turn would
    // wait for a ball that is gone.
    ball->removeFromParent();
    EXPECT_EQ(board_->getWaitClearBallCount(), 0);
    // A further second shows that the broken-off burst does not withdraw its clear a second time,
    // which would leave the posts unequal.
    runToRest(1.f);
    expectAtRest();
}

TEST_F(BallAnim, EveryClearEffectTypeBurstsAndReleasesTheTurn) {
    makeBoard({"R B B B B B B B B B B", " G G G G G G G G G G", "Y Y Y Y Y Y Y Y Y Y Y"});
    stepFrames(5);
    GameAnimUI* fx = board_->getGameAnimUI();
    ASSERT_NE(fx, nullptr);
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        int done = 0, played = 0;
        // The callback holds the loop's locals by reference, so it has to run within the 90 frames
        // (1.5 s) below. It adds 1 to played only when the effect reports true.
        fx->playClearAnim(eng::Vec2(0.f, -100.f), type, [&](bool ok) {
            ++done;
            played += ok;
        });
        EXPECT_EQ(done, 0);  // it plays first
        stepFrames(90);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(played, 1);
        // A finished node goes back to the pool of its own type; one effect of this type has run,
        // so one node lies there.
        EXPECT_EQ(fx->getPoolSize(type), 1u);
    }
    // Each type on a bursting ball of row 0: the clear lasts until the ball is gone.
    clearPosts();
    for (int c = 0; c < 11; ++c) {
        BaseBall* b = takeOut(0, c);
        ASSERT_NE(b, nullptr);
        b->setLife(0);
        b->setDieState(true);
        b->playClearBallAnim();
    }
    // Each ball holds its own clear, so eleven bursts started in the same frame count as 11 and
    // not as one.
    EXPECT_EQ(board_->getWaitClearBallCount(), 11);
    runToRest(2.f);
    expectAtRest();
}

TEST_F(BallAnim, TheClearEffectPoolsReuseTheirNodes) {
    makeBoard({"R B"});
    GameAnimUI* fx = board_->getGameAnimUI();
    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    // Both effects start before either ends, so the first node is still busy and a second one is
    // needed. That is why the pool later holds 2.
    fx->playClearAnim(eng::Vec2(), 0, record);
    fx->playClearAnim(eng::Vec2(), 0, record);
    const size_t children = fx->getChildren().size();
    stepFrames(60);
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(fx->getPoolSize(0), 2u);
    fx->playClearAnim(eng::Vec2(), 0, record);
    fx->playClearAnim(eng::Vec2(), 0, record);
    EXPECT_EQ(fx->getChildren().size(), children);  // the two idle nodes were taken again
    // Nodes in use are not in the pool: taking both brings it from 2 to 0.
    EXPECT_EQ(fx->getPoolSize(0), 0u);
    // No effect for a type without a file or a cell off the grid: false at once.
    results.clear();
    // The two effects started above are still running and will add their own true later. No frame
    // is stepped before the check, so the list holds just the four refusals.
    fx->playClearAnim(eng::Vec2(), 12, record);
    fx->playClearAnim(eng::Vec2(), 20, record);
    fx->playClearAnim(300, 0, 0, record);
    fx->playClearAnim(1, 10, 0, record);  // odd rows have ten cells
    EXPECT_EQ(results, (std::vector<bool>(4, false)));
    EXPECT_EQ(fx->getAnimNodeByType(25), nullptr);
    // A coin's effect tells the top bar once, at its end.
    clearPosts();
    // An effect may be played without a callback; the coin's post is sent all the same.
    fx->playClearAnim(eng::Vec2(), 10, nullptr);
    stepFrames(5);
    EXPECT_EQ(countOf("noti_game_smallgoldball_clear"), 0);
    stepFrames(60);
    EXPECT_EQ(countOf("noti_game_smallgoldball_clear"), 1);
}

TEST_F(BallAnim, ALandingShakeRestartedMidwayStartsFromTheRestingPlace) {
    makeBoard({"R B B", " G G"});
    stepFrames(5);
    BaseBall* ball = board_->getBall(0, 1);
    const eng::Vec2 home = ball->getPosition();
    // The target lies 10 units to the right, so a few frames in the ball is off its place.
    ball->playBallVibrateAnim(home + eng::Vec2(10.f, 0.f), 0);
    stepFrames(5);
    EXPECT_NE(ball->getPosition(), home);
    ball->playBallVibrateAnim(home + eng::Vec2(0.f, 10.f), 1);
    // A restart first puts the ball back home, then shakes. If it took the displaced spot as its
    // resting place, repeated landings would make the ball creep out of its cell.
    EXPECT_EQ(ball->getPosition(), home);
    EXPECT_EQ(ball->getOriginPosition(), home);
    stepFrames(60);
    EXPECT_EQ(ball->getPosition(), home);
}

TEST_F(BallAnim, TheDailyTasksCountClearsByKindAndColour) {
    // The counts below are exact, so the task manager is asked for before the first ball is
    // cleared.
    DailyTasksMgr* daily = DailyTasksMgr::getInstance(true);
    makeBoard({"R G Y P S", " B B"});
    stepFrames(5);
    for (int c = 0; c < 5; ++c) {
        BaseBall* b = takeOut(0, c);
        b->setLife(0);
        b->setDieState(true);
        b->playClearBallAnim();
    }
    runToRest(1.f);
    EXPECT_EQ(countOf("game_ball_cleared"), 5);  // the stone is told of too, and counts for nothing
    EXPECT_EQ(daily->getDailyClearAllCnt(), 4);  // the four colour balls
    EXPECT_EQ(daily->getDailyClearRedCnt(), 1);
    EXPECT_EQ(daily->getDailyClearGreenCnt(), 1);
    EXPECT_EQ(daily->getDailyClearYellowCnt(), 1);
    EXPECT_EQ(daily->getDailyClearBlueCnt(), 0);
    // The ball falls by a direct call, so it raises the drop count by 1 and its neighbour in row 1
    // has no part in it.
    board_->getBall(1, 0)->playDropBallAnim();
    runToRest(3.f);
    EXPECT_EQ(daily->getDailyDropAllCnt(), 1);
    EXPECT_EQ(daily->getDailyClearAllCnt(), 4);  // a fall is no clear
}

// --- overlays ---------------------------------------------------------------------------------

TEST_F(BallAnim, EveryOverlayComesAndGoesWithItsBall) {
    using namespace kindword;
    // One overlay for each column: dragon, shield, random colour, ice, cloud, second colour and
    // knot. The checks below rely on this order.
    makeBoard({std::to_string(word(1, kLoongShift, 1)) + " " + std::to_string(word(2, kDefShift, 1)) + " " +
                   std::to_string(word(3, kRandShift, 1)) + " " + std::to_string(word(4, kIceShift, 1)) +
                   " " + std::to_string(word(5, kCloudShift, 1)) + " " +
                   std::to_string(word(6, kColorShift, 1)) + " " + std::to_string(word(7, kKnotShift, 1)),
               " G G G G G G"});
    stepFrames(5);
    BaseBall* b[7];
    for (int c = 0; c < 7; ++c) b[c] = board_->getBall(0, c);
    EXPECT_NE(b[0]->getLoongNode(), nullptr);
    EXPECT_FALSE(b[0]->getBallSprite()->isVisible());  // the dragon's bubble shows instead
    EXPECT_NE(b[1]->getDefNode(), nullptr);
    EXPECT_NE(b[2]->getRandNode(), nullptr);
    EXPECT_NE(b[3]->getIceNode(), nullptr);
    EXPECT_NE(b[5]->getColorNode(), nullptr);
    // On the board clouds and knots live in its layers, not on the ball.
    EXPECT_EQ(b[4]->getCloudNode(), nullptr);
    ASSERT_NE(board_->getCloudStateRootUI()->getStateNode(0, 4), nullptr);
    EXPECT_TRUE(board_->getCloudStateRootUI()->getStateNode(0, 4)->isVisible());
    ASSERT_NE(board_->getKnotStateRootUI()->getStateNode(0, 6), nullptr);
    // They follow the balls as the board scrolls: the layers move with the ball layer.
    const auto worldOf = [](eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); };
    // The scroll target is written directly, 200 units from where the map stands; the board then
    // moves towards it as the frames run.
    GameBoardTestAccess::mapTargetY(board_) = GameBoardTestAccess::mapY(board_) + 200.f;
    stepFrames(40);
    EXPECT_LT(worldOf(b[4]).distance(worldOf(board_->getCloudStateRootUI()->getStateNode(0, 4))), 0.5f);
    EXPECT_LT(worldOf(b[6]).distance(worldOf(board_->getKnotStateRootUI()->getStateNode(0, 6))), 0.5f);
    // Every state turned off takes its overlay away; the turn waits for the animated ones.
    clearPosts();
    for (BaseBall* ball : b) ball->clearAllStates();
    // The clears must all be withdrawn again within the next second, whichever of the seven balls
    // raised them.
    EXPECT_GT(board_->getWaitClearBallCount(), 0);
    runToRest(1.f);
    expectAtRest();
    EXPECT_EQ(b[0]->getLoongNode(), nullptr);
    EXPECT_TRUE(b[0]->getBallSprite()->isVisible());
    for (BaseBall* ball : b) {
        EXPECT_EQ(ball->getDefNode(), nullptr);
        EXPECT_EQ(ball->getRandNode(), nullptr);
        EXPECT_EQ(ball->getIceNode(), nullptr);
        EXPECT_EQ(ball->getColorNode(), nullptr);
    }
    // The layers hide a node and keep it for its cell, unlike the overlays on the ball, which are
    // gone.
    EXPECT_FALSE(board_->getCloudStateRootUI()->getStateNode(0, 4)->isVisible());
    EXPECT_FALSE(board_->getKnotStateRootUI()->getStateNode(0, 6)->isVisible());
    EXPECT_GE(countOf("ball_rm_knot"), 0);
}

TEST_F(BallAnim, CloudsAndKnotsDeepInATallBoardAreDrawn) {
    makeBoard({"R B"});
    KnotStateRootUI* knots = board_->getKnotStateRootUI();
    // The map has a single row, so the layer must take rows far beyond it. Row 299 is odd, which
    // makes column 9 its last cell.
    knots->setState(250, 3, 1, nullptr);
    knots->setState(299, 9, 1, nullptr);
    EXPECT_NE(knots->getStateNode(250, 3), nullptr);
    EXPECT_NE(knots->getStateNode(299, 9), nullptr);
    EXPECT_EQ(knots->getState(250, 3), 1);
}

TEST_F(BallAnim, ALayerCellChangeReportsWhenItIsDone) {
    makeBoard({"R B"});
    CloudStateRootUI* clouds = board_->getCloudStateRootUI();
    RandomStateRootUI* randoms = board_->getRandomStateRootUI();
    int done = 0;
    auto count = [&]() { ++done; };
    // A caller may be waiting for the callback, so a change that cannot play must still report.
    // These three calls bring done to 3 without a frame, and setting an unused cell to 0 makes no
    // node.
    clouds->setState(300, 0, 1, count);  // outside the grid: at once
    clouds->setState(1, 10, 1, count);
    clouds->setState(5, 5, 0, count);  // never used, set to 0: at once
    EXPECT_EQ(done, 3);
    EXPECT_EQ(clouds->getStateNode(5, 5), nullptr);
    clouds->setState(5, 5, 1, count);
    EXPECT_EQ(done, 3);  // its timeline plays first
    stepFrames(60);
    EXPECT_EQ(done, 4);
    clouds->setState(5, 5, 1, count);  // the same state: at once
    EXPECT_EQ(done, 5);
    clouds->setState(5, 5, 0, count);
    stepFrames(60);
    EXPECT_EQ(done, 6);
    EXPECT_FALSE(clouds->getStateNode(5, 5)->isVisible());
    clouds->setState(5, 5, 1, nullptr);  // the same record comes back into view
    EXPECT_TRUE(clouds->getStateNode(5, 5)->isVisible());
    clouds->setState(5, 5, 2, count);  // a layout without "state2": at once
    EXPECT_EQ(done, 7);
    // A caller must not wait for this layer: 240 frames, 4 s, pass and done stays at 7.
    randoms->setState(4, 4, 1, count);  // a looping layer never reports
    stepFrames(240);
    EXPECT_EQ(done, 7);
}

TEST_F(BallAnim, AHelmTurnCarriesEachOverlayToItsBallsNewCell) {
    makeBoard({"R B Y G", " P C O", "R B Y G"});
    stepFrames(5);
    CloudStateRootUI* clouds = board_->getCloudStateRootUI();
    // A ring of three balls, each with a cloud, moving one place on.
    const std::vector<_Pos> ring = {{0, 1}, {0, 2}, {1, 1}};
    std::vector<BaseBall*> balls;
    std::vector<eng::Node*> nodes;
    for (const _Pos& p : ring) {
        clouds->setState(p.row, p.col, 1, nullptr);
        // Balls and nodes are noted from the old cells, in ring order, so that index i means the
        // same ball before and after the turn.
        balls.push_back(board_->getBall(p));
        nodes.push_back(clouds->getStateNode(p.row, p.col));
    }
    // Ball 0 goes from (0, 1) to (0, 2), ball 1 from there to (1, 1), and ball 2 from there to (0,
    // 1). Each target still holds another ball's cloud, so moving them one by one must not
    // overwrite a node that has yet to move.
    const std::vector<_Pos> to = {ring[1], ring[2], ring[0]};
    clouds->syncHelmRotateState(to, balls);
    for (size_t i = 0; i < ring.size(); ++i) {
        EXPECT_EQ(clouds->getStateNode(to[i].row, to[i].col), nodes[i]);
        // Drawing order follows the cell, with 11 places for a row: (0, 2) gives 2, (1, 1) gives
        // 12 and (0, 1) gives 1.
        EXPECT_EQ(nodes[i]->getLocalZOrder(), to[i].row * 11 + to[i].col);
        EXPECT_EQ(nodes[i]->getPosition(), board::cellCentre(to[i].row, to[i].col));
    }
}

TEST_F(BallAnim, AHelmsTurnOnTheBoardKeepsACloudOnItsBall) {
    // The cloud rides the ball on the helm's left as it goes up-left, and the cell it left is clear.
    const std::string clouded = std::to_string(word(COLOR_GREEN, kindword::kCloudShift, 1));
    makeBoard({"R B B B B B B B B B R", " B B " + clouded + " 18 Y B B B B B", "B B B P B B B B B B B"}, 0,
              {kindOf("R")});
    stepFrames(3);
    CloudStateRootUI* clouds = board_->getCloudStateRootUI();
    eng::Node* cloud = clouds->getStateNode(1, 2);
    ASSERT_NE(cloud, nullptr);
    BaseBall* ball = board_->getBall(1, 2);
    board_->setAlreadySwicthBallState(false);
    // The clear counter rises and returns to zero without a ball being cleared, and the helm's
    // turn follows from that in the next 40 frames.
    eng::NotificationCenter::getInstance()->postNotification("game_add_clear_ball");
    eng::NotificationCenter::getInstance()->postNotification("game_sub_clear_ball");
    stepFrames(40);
    ASSERT_EQ(ball->getPos(), _Pos(0, 3));
    // It is the same node, carried along with its ball, and not a new one made in the target cell.
    EXPECT_EQ(clouds->getStateNode(0, 3), cloud);
    EXPECT_EQ(clouds->getState(0, 3), 1);
    EXPECT_TRUE(cloud->isVisible());
    EXPECT_EQ(clouds->getState(1, 2), 0);
    EXPECT_EQ(cloud->getPosition(), ball->getPosition());
}

// --- colour balls -------------------------------------------------------------------------------

TEST_F(BallAnim, ALevelBallWithoutAColourTakesOneOfTheBoards) {
    // The map's second row holds the ball under test, half is its second colour with 0 for none,
    // and allowed lists the colours it may come out with.
    struct Case {
        std::vector<std::string> map;
        int half;
        std::set<int> allowed;
    };
    const std::vector<Case> cases = {
        {{"R B R B", " 1"}, 0, {COLOR_RED, COLOR_BLUE}},
        {{"R B R B", " " + std::to_string(word(0, kindword::kColorShift, COLOR_RED))},
         COLOR_RED,
         {COLOR_BLUE}},
        // Every colour on the board is the ball's second colour: it still gets a colour of its own.
        {{"R R R R", " " + std::to_string(word(0, kindword::kColorShift, COLOR_RED))},
         COLOR_RED,
         {2, 3, 4, 5}},
    };
    for (uint32_t seed = 1; seed <= 6; ++seed)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.map[1] + " seed " + std::to_string(seed));
            // SetUp at the end of the previous pass seeded 7 again, so the seed of this pass is
            // set here, ahead of building the board.
            eng::Random::seed(seed);
            makeBoard(c.map);
            stepFrames(3);
            BaseBall* ball = board_->getBall(1, 0);
            ASSERT_NE(ball, nullptr);
            EXPECT_EQ(c.allowed.count(ball->getBallValue()), 1u) << ball->getBallValue();
            EXPECT_NE(ball->getBallValue(), c.half);
            TearDown();
            SetUp();
        }
}

TEST_F(BallAnim, ARandomColourBallNeverTakesItsOwnOrItsSecondColour) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        eng::Random::seed(seed);
        // The board shows red, blue, yellow and green. The ball is red with blue as its second
        // colour, which leaves yellow and green to choose from.
        makeBoard({"R B Y G", " " + std::to_string(word(COLOR_RED, kindword::kColorShift, COLOR_BLUE) |
                                                   (1 << kindword::kRandShift))});
        stepFrames(3);
        auto* ball = dynamic_cast<ColorBall*>(board_->getBall(1, 0));
        ASSERT_NE(ball, nullptr);
        ball->playRandomColorAnim();
        stepFrames(40);
        EXPECT_TRUE(ball->getBallValue() == COLOR_YELLOW || ball->getBallValue() == COLOR_GREEN)
            << ball->getBallValue();
        TearDown();
        SetUp();
    }
    // With no other colour on screen nothing changes.
    makeBoard({"R R", " " + std::to_string(word(COLOR_RED) | (1 << kindword::kRandShift))});
    stepFrames(3);
    auto* ball = dynamic_cast<ColorBall*>(board_->getBall(1, 0));
    ball->playRandomColorAnim();
    stepFrames(40);
    EXPECT_EQ(ball->getBallValue(), COLOR_RED);
}

// A ball shows its own colour from the first frame it is drawn in: none flashes the red of the
// default picture before its colour is applied (a whole board of red balls for a frame).
TEST_F(BallAnim, NoBallShowsRedBeforeItsOwnColour) {
    auto* red = get_sprite_frame("%s", ColorBall::colorPicture(COLOR_RED, false).c_str());
    auto* blue = get_sprite_frame("%s", ColorBall::colorPicture(COLOR_BLUE, false).c_str());
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    const auto shows = [](BaseBall* b, eng::SpriteFrame* frame) {
        eng::Sprite* s = b->getBallSprite();
        // The pictures are told apart by their rectangle in the sheet. A ball without a sprite, or
        // with a hidden one, counts as showing nothing.
        return s && s->isVisible() && s->getTextureRect().equals(frame->getRect());
    };
    BaseBall* ball = BallFactory::createBall(kindword::colorBall(COLOR_BLUE));
    ASSERT_NE(ball, nullptr);
    scene()->addChild(ball);
    // The ball is in the scene but has had no frame yet: it may show nothing, but not red. One
    // step later it must show blue.
    EXPECT_FALSE(shows(ball, red)) << "drawn before its first look";
    step();
    EXPECT_FALSE(shows(ball, red));
    EXPECT_TRUE(shows(ball, blue));
}

TEST_F(BallAnim, TheColourBlindSwitchRepaintsEveryColourBall) {
    makeBoard({"G C R", " G G"});
    stepFrames(3);
    auto* green = board_->getBall(0, 0);
    const auto frameOf = [](BaseBall* b) { return b->getBallSprite()->getSpriteFrame()->getTexture(); };
    const auto plainGreen = frameOf(green);
    EXPECT_EQ(green->getBallColor(), ballColorTint(COLOR_GREEN));
    GameData::getInstance(false)->setColorBlindState(true);
    // Changing the setting is followed by this post, which is what tells balls already on the
    // board to repaint.
    eng::NotificationCenter::getInstance()->postNotification("noti_ball_update_colorblind_mode");
    EXPECT_EQ(green->getBallColor(), eng::Color3B(70, 195, 150));
    EXPECT_EQ(board_->getBall(0, 1)->getBallColor(), eng::Color3B(65, 175, 200));
    // Red keeps its usual tint in this mode, while the other two balls get tints of their own.
    EXPECT_EQ(board_->getBall(0, 2)->getBallColor(), ballColorTint(COLOR_RED));
    auto* marked = get_sprite_frame("%s", ColorBall::colorPicture(COLOR_GREEN, true).c_str());
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(frameOf(green), plainGreen);  // one sheet: the picture changes within it
    EXPECT_EQ(green->getBallSprite()->getTextureRect(), marked->getRect());
    // The setting is shared game data, so it is switched back for the tests that follow; this also
    // checks the way back.
    GameData::getInstance(false)->setColorBlindState(false);
    eng::NotificationCenter::getInstance()->postNotification("noti_ball_update_colorblind_mode");
    EXPECT_EQ(green->getBallColor(), ballColorTint(COLOR_GREEN));
}

TEST_F(BallAnim, ADrawBallTakesTheColourOfAClearedColourNeighbourOnly) {
    // Row 1 is odd: its neighbours above are (0, c) and (0, c + 1).
    makeBoard({"Y S B B", " 12 B", "B B B"});
    stepFrames(3);
    auto* draw = dynamic_cast<DrawBall*>(board_->getBall(1, 0));
    ASSERT_NE(draw, nullptr);
    EXPECT_TRUE(draw->isNeighbourCell({0, 0}));
    EXPECT_TRUE(draw->isNeighbourCell({0, 1}));
    EXPECT_FALSE(draw->isNeighbourCell({0, 2}));
    EXPECT_TRUE(draw->isNeighbourCell({1, 1}));
    EXPECT_TRUE(draw->isNeighbourCell({2, 0}));
    EXPECT_FALSE(draw->isNeighbourCell({2, 2}));
    auto* nc = eng::NotificationCenter::getInstance();
    // A cleared stone beside it gives no colour, and the draw ball keeps waiting.
    nc->postNotification("ball_convert_to_color_ball", board_->getBall(0, 1));
    stepFrames(60);
    EXPECT_EQ(draw->getKindType(), BaseBall::KIND_DRAW);
    clearPosts();
    BaseBall* yellow = board_->getBall(0, 0);
    // The neighbour's clear colour is set before the post, because the draw ball takes its new
    // colour from the ball passed along.
    yellow->setClearColor(COLOR_YELLOW);
    nc->postNotification("ball_convert_to_color_ball", yellow);
    EXPECT_EQ(board_->getWaitClearBallCount(), 1);
    stepFrames(60);
    // The ball changes in place: the same object now has another kind and a value, so pointers to
    // it stay good.
    EXPECT_EQ(draw->getKindType(), BaseBall::KIND_COLOR);
    EXPECT_EQ(draw->getBallValue(), COLOR_YELLOW);
    EXPECT_EQ(draw->getLife(), 1);
    EXPECT_EQ(countOf("game_change_ball"), 1);
    stepFrames(10);  // 0.8 s after the change began
    EXPECT_EQ(countOf("game_add_clear_ball"), 1);
    EXPECT_EQ(countOf("game_sub_clear_ball"), 1);
    EXPECT_EQ(board_->getWaitClearBallCount(), 0);
}

TEST_F(BallAnim, ADrawBallUnderAClosedShieldDoesNotTurn) {
    makeBoard({"Y B", " " + std::to_string(BaseBall::KIND_DRAW | (1 << kindword::kDefShift))});
    stepFrames(3);
    BaseBall* yellow = board_->getBall(0, 0);
    yellow->setClearColor(COLOR_YELLOW);
    // The same post from a real neighbour turned the open draw ball above within 60 frames; here
    // the closed shield keeps it as it was.
    eng::NotificationCenter::getInstance()->postNotification("ball_convert_to_color_ball", yellow);
    stepFrames(60);
    EXPECT_EQ(board_->getBall(1, 0)->getKindType(), BaseBall::KIND_DRAW);
}

TEST_F(BallAnim, ADragonIsSavedOnceWhetherItsBallBurstsOrFalls) {
    for (const bool falls : {false, true}) {
        SCOPED_TRACE(falls ? "falls" : "bursts");
        DailyTasksMgr* daily = DailyTasksMgr::getInstance(true);
        makeBoard({"r B B", " G G"});
        stepFrames(3);
        BaseBall* ball = board_->getBall(0, 0);
        ASSERT_EQ(ball->getLoongState(), 1);
        if (falls) {
            ball->playDropBallAnim();
        } else {
            // A bursting ball is first taken out of the grid; a falling one starts from its cell.
            takeOut(0, 0);
            ball->setLife(0);
            ball->setDieState(true);
            ball->playClearBallAnim();
        }
        // The dragon is given up as the ball starts to leave, so the end of the animation finds
        // none to count a second time.
        EXPECT_EQ(ball->getLoongState(), 0);
        runToRest(3.f);
        EXPECT_EQ(daily->getDailySaveLoongCnt(), 1);
        TearDown();
        SetUp();
    }
}

}  // namespace
