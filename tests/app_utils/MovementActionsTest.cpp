/*
 * Checks the geometry of five movement actions: a shot that bounces between walls and draws a
 * tail, a bouncing drop, a swirl into a hole, an arc around a centre and a spline that turns its
 * node. Most tests create an action, call startWithTarget() on the fixture's ball and then
 * update() with a chosen progress from 0 to 1, so a position can be compared with a worked value
 * without any clock. A few use runAction() and frame steps instead, to cover callbacks and the
 * clean-up at the end. The static helpers for folding, flight time, depth and facing are tested
 * alone, without a scene. Some expectations reuse those helpers or the action's own getters where
 * the action picks a value itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/platform/Director.h"
#include "engine/platform/Random.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"
#include "utils/CardinalSplineToEx.h"
#include "utils/DropTo.h"
#include "utils/RadianTo2.h"
#include "utils/ShooterBallTo.h"
#include "utils/SwirlTo.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// A ball on a layer in the running scene; actions are started and driven by hand with chosen t.
class MovementActions : public eng_test::EngineFixture {
protected:
    // The ball needs a parent before a shot starts, because the shot hangs its tail clip on the
    // ball's parent. Keeping that parent apart from the scene lets tests count its children.
    void SetUp() override {
        EngineFixture::SetUp();
        layer = eng::Node::create();
        scene()->addChild(layer);
        ball = eng::Node::create();
        layer->addChild(ball);
    }
    eng::Node* layer = nullptr;
    eng::Node* ball = nullptr;
};

struct FoldCase {
    float x, halfWidth, folded;
};

class WallFold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(WallFold, BouncesBetweenTheWalls) {
    EXPECT_NEAR(ShooterBallTo::foldBetweenWalls(GetParam().x, GetParam().halfWidth), GetParam().folded,
                1e-3f);
}

// Whatever lies beyond a wall is mirrored back. 400 is 75 past the wall at 325, so it becomes 250.
// 1000 mirrors to -350, which is 25 past the left wall, and ends at -300. The pattern repeats
// every 1300, so 2000 acts like 700 and gives -50. A half width of 0 leaves x unchanged.
INSTANTIATE_TEST_SUITE_P(Positions, WallFold,
                         ::testing::Values(FoldCase{0, 325, 0}, FoldCase{325, 325, 325},
                                           FoldCase{400, 325, 250}, FoldCase{877.6f, 325, -227.6f},
                                           FoldCase{1000, 325, -300}, FoldCase{-1000, 325, 300},
                                           FoldCase{2000, 325, 600 - 650}, FoldCase{5, 0, 5}));

// The angle is in radians, counter-clockwise from +x, and t is the progress from 0 to 1.
struct ShotCase {
    float angle, t, x, y;
};

class ShotFlight : public MovementActions, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotFlight, FollowsTheFoldedLine) {
    const ShotCase& c = GetParam();
    ShooterBallTo* shot = ShooterBallTo::create(1.f, c.angle, 1000.f, eng::Vec2(0, 1000), 325.f);
    shot->startWithTarget(ball);
    shot->update(c.t);
    EXPECT_NEAR(ball->getPositionX(), c.x, 0.05f);
    EXPECT_NEAR(ball->getPositionY(), c.y, 0.05f);
}

// The unfolded point is 1000 * t along the angle, and then x is folded. At 0.5 rad and t = 1 that
// is (877.6, 479.4), and 877.6 folds to -227.6. The angle kPi - 0.5 is the mirror image, with the
// sign of x turned.
INSTANTIATE_TEST_SUITE_P(
    Steps, ShotFlight,
    ::testing::Values(ShotCase{kPi / 2, 0.f, 0.f, 0.f}, ShotCase{kPi / 2, 0.5f, 0.f, 500.f},
                      ShotCase{kPi / 2, 1.f, 0.f, 1000.f}, ShotCase{0.5f, 0.25f, 219.4f, 119.9f},
                      ShotCase{0.5f, 1.f, -227.6f, 479.4f}, ShotCase{kPi - 0.5f, 1.f, 227.6f, 479.4f}));

TEST_F(MovementActions, AStraightShotHasOneUnturnedTailPiece) {
    ShooterBallTo* shot = ShooterBallTo::create(1.f, kPi / 2, 1000.f, eng::Vec2(0, 1000), 325.f);
    shot->startWithTarget(ball);
    ASSERT_EQ(shot->getTailPieceCount(), 1u);
    // A piece is drawn upright, so a shot straight up needs no turn.
    EXPECT_NEAR(shot->getTailPieceRotation(0), 0.f, 1e-4f);
    EXPECT_NEAR(shot->getPerDistance(), 1000.f, 1e-2f);
    ASSERT_NE(shot->getTailClip(), nullptr);
    EXPECT_EQ(shot->getTailClip()->getParent(), layer);
    // Below the ball's default order of 0, so the tail is drawn behind the ball.
    EXPECT_EQ(shot->getTailClip()->getLocalZOrder(), -1);
}

TEST_F(MovementActions, ATailHasAPiecePerWallAndAtMostTen) {
    // Worked through for 0.5 rad: dx is about 1830, (1830 - 325) / 650 is about 2.3, rounded up to
    // 3, plus 1 gives 4. For 1.2 rad dx is about 389, just past the wall, so 2. For 0.05 rad the
    // formula gives 32, which the limit cuts to 10.
    struct Case {
        float angle, destinationY;
        size_t pieces;
    };
    // dx = 1000 / tan(a): pieces = 1 + ceil((|dx| - 325) / 650).
    for (const Case& c : {Case{0.5f, 1000, 4}, Case{1.2f, 1000, 2}, Case{0.05f, 1000, 10}}) {
        // The same ball serves all the cases, and the previous shot has moved it, so it goes back
        // to the origin first.
        ball->setPosition(0.f, 0.f);
        ShooterBallTo* shot =
            ShooterBallTo::create(1.f, c.angle, 3000.f, eng::Vec2(0, c.destinationY), 325.f);
        shot->startWithTarget(ball);
        EXPECT_EQ(shot->getTailPieceCount(), c.pieces) << c.angle;
        // Takes the shot to its last step, where it removes its tail clip, so the next case starts
        // with a clean layer.
        shot->update(1.f);
    }
}

// A mirrored path is a straight line from a mirrored start. After the right wall x becomes 650 -
// X, a line that starts at 650 and leans the other way; after the left wall it is X - 1300, which
// starts at -1300 and leans as at first. The turn is the angle from upright, about 61.4 degrees
// here, with its sign flipped from piece to piece.
TEST_F(MovementActions, TailPiecesAlternateTheirTurnAndStartAcrossTheWalls) {
    ShooterBallTo* shot = ShooterBallTo::create(1.f, 0.5f, 1000.f, eng::Vec2(0, 1000), 325.f);
    shot->startWithTarget(ball);
    ASSERT_EQ(shot->getTailPieceCount(), 4u);
    const float degrees = 0.5f * 180.f / kPi;
    EXPECT_NEAR(shot->getTailPieceRotation(0), 90.f - degrees, 1e-3f);
    EXPECT_NEAR(shot->getTailPieceRotation(1), degrees - 90.f, 1e-3f);
    EXPECT_NEAR(shot->getTailPieceStart(1).x, 650.f, 1e-3f);  // aimed right: the first mirror lies right
    EXPECT_NEAR(shot->getTailPieceStart(2).x, -1300.f, 1e-3f);
}

// The shot flies 800 up but its destination is at 600, so the reported distance stops at 600 while
// the ball goes on to 800. The 40 frames are meant to outlast the 0.5 s action, so the last step
// is included.
TEST_F(MovementActions, TheShotReportsItsDistanceAndDropsItsTailAtTheEnd) {
    ShooterBallTo* shot = ShooterBallTo::create(0.5f, kPi / 2, 800.f, eng::Vec2(0, 600), 325.f);
    std::vector<float> told;
    shot->distanceCallback = [&](float d) { told.push_back(d); };
    ball->runAction(shot);
    stepFrames(40);
    ASSERT_GE(told.size(), 2u);
    EXPECT_FLOAT_EQ(told.front(), 0.f);
    EXPECT_NEAR(told.back(), 600.f, 1e-3f);
    EXPECT_EQ(layer->getChildrenCount(), 1u) << "the tail clip left with the last step";
    EXPECT_NEAR(ball->getPositionY(), 800.f, 1e-3f);
}

// At angle 0 both the sine and the tangent are 0, so any length worked out from the destination
// height risks a division by zero. The results need only be finite here.
TEST_F(MovementActions, ALevelShotStaysFinite) {
    ShooterBallTo* shot = ShooterBallTo::create(1.f, 0.f, 1000.f, eng::Vec2(0, 1000), 325.f);
    shot->startWithTarget(ball);
    shot->update(1.f);
    EXPECT_TRUE(std::isfinite(shot->getPerDistance()));
    EXPECT_TRUE(std::isfinite(ball->getPositionX()));
}

// The arguments are start height, end height, upward speed and gravity. The first case solves 400t
// - 1250t² = -1000 for the later root: (400 + sqrt(5160000)) / 2500, about 1.0686. In the second
// the apex is 400² / 5000 = 32, below the wanted 100. A height that cannot be reached gives 0
// instead of NaN.
TEST(DropFlight, TakesTheTimeToFallBackToTheEndHeight) {
    EXPECT_NEAR(DropTo::flightTime(0.f, -1000.f, 400.f, -2500.f), 1.0686f, 1e-4f);
    EXPECT_EQ(DropTo::flightTime(0.f, 100.f, 400.f, -2500.f), 0.f);  // above the apex: never reached
    EXPECT_EQ(DropTo::flightTime(0.f, -100.f, 400.f, 0.f), 0.f);     // nothing pulls it down
}

struct DropCase {
    float t, x, y;
};

class DropPath : public MovementActions, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropPath, BouncesOffTheWallsWhileFalling) {
    eng::Random::seed(1);
    DropTo* drop = DropTo::create(eng::Vec2(300, 0), eng::Vec2(0, -1000), 150.f, 400.f, -2500.f);
    // The drop draws its direction when it is created. The test reads it back instead of relying
    // on what seed 1 yields.
    const float sign = drop->getVx() > 0 ? 1.f : -1.f;
    drop->startWithTarget(ball);
    const DropCase& c = GetParam();
    drop->update(c.t);
    const float T = drop->getFlightTime();
    const float tau = T * c.t;
    EXPECT_NEAR(ball->getPositionY(), 400.f * tau - 1250.f * tau * tau, 1e-2f);
    // The table holds the x values for a drop to the right. At t = 0.5, tau is about 0.534, so 300
    // + 80.15 = 380.15 folds to 269.85. A drop to the left is worked out with the fold function
    // that has its own tests above.
    EXPECT_NEAR(ball->getPositionX(), sign > 0 ? c.x : ShooterBallTo::foldBetweenWalls(300 - 150 * tau, 325),
                1e-2f);
    // The flight time was solved for the end height, so full progress must land exactly there.
    if (c.t == 1.f) {
        EXPECT_NEAR(ball->getPositionY(), -1000.f, 1e-2f);
    }
}

// Rightwards from x = 300 at 150 per second the wall is hit after 1/6 s.
INSTANTIATE_TEST_SUITE_P(Steps, DropPath,
                         ::testing::Values(DropCase{0.f, 300.f, 0}, DropCase{0.1f, 316.03f, 0},
                                           DropCase{0.5f, 269.85f, 0}, DropCase{1.f, 189.71f, 0}));

// Only the sign of the speed is random; its size stays 100. The limits are loose enough for an
// even draw over 40 drops, yet fail if the direction were fixed or nearly so.
TEST(DropDirection, IsDrawnPerDropFromTheSeededGenerator) {
    eng::Random::seed(7);
    int right = 0;
    for (int i = 0; i < 40; ++i) {
        DropTo* drop = DropTo::create(eng::Vec2(0, 0), eng::Vec2(0, -500), 100.f, 0.f, -2000.f);
        right += drop->getVx() > 0;
        EXPECT_FLOAT_EQ(std::fabs(drop->getVx()), 100.f);
    }
    EXPECT_GT(right, 5);
    EXPECT_LT(right, 35);
}

struct SwirlCase {
    float theta;
    int depth;
    float scale;
};

class SwirlDepth : public ::testing::TestWithParam<SwirlCase> {};

TEST_P(SwirlDepth, IsBehindAtTheTopAndInFrontAtTheBottom) {
    EXPECT_EQ(SwirlTo::depthAt(GetParam().theta), GetParam().depth);
    EXPECT_NEAR(SwirlTo::scaleAt(GetParam().theta), GetParam().scale, 1e-3f);
}

// The cases fit a depth of -157 * sin(theta) and a scale of 0.9 - 0.1 * sin(theta). At the top the
// sine is 1, giving -157 and 0.8; at the bottom it is -1, giving 157 and 1.0. One full turn more
// changes nothing.
INSTANTIATE_TEST_SUITE_P(RingAngles, SwirlDepth,
                         ::testing::Values(SwirlCase{0.f, 0, 0.9f}, SwirlCase{kPi / 2, -157, 0.8f},
                                           SwirlCase{kPi, 0, 0.9f}, SwirlCase{3 * kPi / 2, 157, 1.0f},
                                           SwirlCase{2 * kPi + kPi / 2, -157, 0.8f}));

// With radius 100, centre (10, 20) and start angle 0 the ball begins at (110, 20). It ends around
// (200, 300) on a ring of radius 40 whose height is squashed to 0.15. The total turn is checked as
// a range of one and a half to two turns, so the end point is worked out from getTotalTurn().
TEST_F(MovementActions, ASwirlStartsOnTheRingAndEndsOnAShrunkRingAroundTheHole) {
    SwirlTo* swirl = SwirlTo::create(1.f, 100.f, eng::Vec2(10, 20), eng::Vec2(200, 300), 0.f);
    EXPECT_GE(swirl->getTotalTurn(), 2 * kPi * 1.5f);
    EXPECT_LT(swirl->getTotalTurn(), 2 * kPi * 2.0f);
    swirl->startWithTarget(ball);
    swirl->update(0.f);
    EXPECT_NEAR(ball->getPositionX(), 110.f, 1e-3f);
    EXPECT_NEAR(ball->getPositionY(), 20.f, 1e-3f);
    EXPECT_EQ(ball->getLocalZOrder(), 0);
    EXPECT_NEAR(ball->getScale(), 0.9f, 1e-4f);
    swirl->update(1.f);
    const float theta = swirl->getTotalTurn();
    EXPECT_NEAR(ball->getPositionX(), 200.f + 40.f * std::cos(theta), 1e-2f);
    EXPECT_NEAR(ball->getPositionY(), 300.f + 0.15f * 40.f * std::sin(theta), 1e-2f);
}

// Here degrees is the target direction measured clockwise from straight up, so 90 means right; the
// sweep runs the opposite way round.
struct ArcCase {
    float fromX, fromY, degrees;
    float sweep;  // radians, counter-clockwise positive
    float toX, toY;
};

class ArcMove : public MovementActions, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(ArcMove, TurnsTheShorterWayToTheAngle) {
    const ArcCase& c = GetParam();
    ball->setPosition(c.fromX, c.fromY);
    RadianTo2* arc = RadianTo2::create(0.3f, eng::Vec2(0, 0), c.degrees);
    arc->startWithTarget(ball);
    EXPECT_NEAR(arc->getSweep(), c.sweep, 1e-4f);
    arc->update(0.5f);
    // Halfway along, the distance from the centre must equal that at the start, which a straight
    // move between the two points would fail.
    EXPECT_NEAR(std::hypot(ball->getPositionX(), ball->getPositionY()), std::hypot(c.fromX, c.fromY), 1e-3f);
    arc->update(1.f);
    EXPECT_NEAR(ball->getPositionX(), c.toX, 1e-3f);
    EXPECT_NEAR(ball->getPositionY(), c.toY, 1e-3f);
}

// The target converts to a counter-clockwise angle as 90 - degrees, so 240 becomes -150. From 170
// the plain difference is -320; adding 360 gives the shorter sweep of 40. In the last case -70
// becomes 160, and from -170 the plain 330 turns into -30.
INSTANTIATE_TEST_SUITE_P(
    Rings, ArcMove,
    ::testing::Values(ArcCase{0, 100, 90, -kPi / 2, 100, 0},  // up to the right: clockwise
                      ArcCase{100, 0, 0, kPi / 2, 0, 100},    // back up: counter-clockwise
                      // From 170 degrees (counter-clockwise from +x) to -150: across the wrap, 40 up.
                      ArcCase{-98.4808f, 17.3648f, 240, 40.f * kPi / 180, -86.6025f, -50},
                      // From -170 to 160: 30 degrees clockwise, not 330 the other way.
                      ArcCase{-98.4808f, -17.3648f, -70, -30.f * kPi / 180, -93.9693f, 34.2020f}));

struct FacingCase {
    float dx, dy, rotation;
};

class SplineFacing : public ::testing::TestWithParam<FacingCase> {};

TEST_P(SplineFacing, FacesTheWayItMoves) {
    EXPECT_NEAR(CardinalSplineToEx::facing(eng::Vec2(0, 0), eng::Vec2(GetParam().dx, GetParam().dy)),
                GetParam().rotation, 1e-3f);
}

// Rotation is clockwise from straight up, so moving right is 90 and moving down is 180. Down and
// to the left is -135 and not 225, as the results run through negative angles on the left side.
INSTANTIATE_TEST_SUITE_P(Directions, SplineFacing,
                         ::testing::Values(FacingCase{1, 0, 90}, FacingCase{0, 1, 0}, FacingCase{-1, 0, -90},
                                           FacingCase{0, -1, 180}, FacingCase{-1, -1, -135}));

TEST_F(MovementActions, ASplineMoveTurnsTheNodeAndReportsEachStep) {
    // One point gives no path to follow, so create() returns null.
    EXPECT_EQ(CardinalSplineToEx::create(1.f, {eng::Vec2(0, 0)}, 0.5f), nullptr);
    CardinalSplineToEx* move = CardinalSplineToEx::create(1.f, {eng::Vec2(0, 0), eng::Vec2(300, 0)}, 0.5f);
    ASSERT_NE(move, nullptr);
    int steps = 0;
    move->stepCallback = [&](eng::Node* n) {
        EXPECT_EQ(n, ball);
        ++steps;
    };
    // An odd starting angle, so that an unwanted reset to 0 or a turn to 90 would show on the
    // first step.
    ball->setRotation(33.f);
    ball->runAction(move);
    step();  // the first step puts the node on the first point: no move, no turn
    EXPECT_FLOAT_EQ(ball->getRotation(), 33.f);
    // 70 frames cover the one-second move with some to spare, and the step callback must have run
    // at least 60 times by then.
    stepFrames(70);
    EXPECT_NEAR(ball->getRotation(), 90.f, 1e-3f);
    EXPECT_NEAR(ball->getPositionX(), 300.f, 1e-3f);
    EXPECT_GE(steps, 60);
}

}  // namespace
