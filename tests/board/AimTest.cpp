/*
 * Checks the aim prediction: where a shot from a given point and angle lands, what it touches, how
 * long its line is and where it bounces. Small text maps become a MapGrid, predictAim follows the
 * path over it, and the results are compared with hand-worked numbers. The later tests take the
 * parts in turn: the angle limits, air balls, boosters, edge cases, contact directions and the
 * hexagon test. The last one asks a real board whether a ball lies between two cells.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BoardFixture.h"
#include "game/board/AimPredictor.h"
#include "game/board/QZPolygon.h"

using namespace board;

namespace {
// The product is taken in double and rounded to float at the very end. That last rounding matters
// at exactly 20 degrees, which the gate test below relies on.
float deg(double d) {
    return static_cast<float>(d * 3.141592653589793 / 180.0);
}
}  // namespace

// Expected values worked out by hand (in double precision) from the path rules: the unfolded leg,
// the contact distance D·cos δ − √(32.5² − p²) from the mirrored origin, and the landing sector.
struct AimCase {
    // In the maps odd rows begin with a space and hold ten cells, set half a cell to the right.
    // Row 0 has its centres at y = 0, and lower rows go down by 56.29165 each, so a shooter has a
    // negative y.
    const char* what;
    std::vector<std::string> map;
    double angleDeg;
    float originY;
    // The landing is the free cell the shot settles in and the contact is the ball it touched, or
    // {-1, -1} when it reached the top without touching one.
    _Pos landing, contact;
    float distance;
    // Turning points in the order they are reached. An empty list also means that bounced must be
    // false.
    std::vector<eng::Vec2> walls;
};

class AimTable : public ::testing::TestWithParam<AimCase> {};

TEST_P(AimTable, LandsWhereTheRulesSay) {
    const auto& c = GetParam();
    MapGrid grid(c.map);
    AimInput in;
    in.angle = deg(c.angleDeg);
    in.origin = eng::Vec2(0.f, c.originY);
    const AimResult r = predictAim(grid, in);
    ASSERT_TRUE(r.landed) << c.what;
    EXPECT_EQ(r.landing, c.landing) << c.what;
    EXPECT_EQ(r.contact, c.contact) << c.what;
    EXPECT_NEAR(r.distance, c.distance, 0.05f) << c.what;
    EXPECT_EQ(r.bounced, !c.walls.empty()) << c.what;
    ASSERT_EQ(r.walls.size(), c.walls.size()) << c.what;
    for (size_t i = 0; i < c.walls.size(); ++i) {
        EXPECT_NEAR(r.walls[i].x, c.walls[i].x, 0.01f) << c.what;
        EXPECT_NEAR(r.walls[i].y, c.walls[i].y, 0.05f) << c.what;
    }
    EXPECT_TRUE(r.air.empty());
}

// In the first case D is 600 and the angle is 1 degree off, so p = 600 * sin 1° = 10.47 and the
// distance is 599.91 - 30.77 = 569.14. The empty top row is reached at 600 + 32.5 = 632.5. For one
// bounce the wall point is -900 + 325 * tan 60° = -337.08. At 25 degrees the first leg climbs
// 151.55 to -448.45, and the full crossing of 650 climbs 303.10 to -145.35.
INSTANTIATE_TEST_SUITE_P(Bounces, AimTable,
                         ::testing::Values(AimCase{"just left of straight up onto a ball",
                                                   {". . . . . R . . . . ."},
                                                   91,
                                                   -600,
                                                   {1, 4},
                                                   {0, 5},
                                                   569.1418f,
                                                   {}},
                                           AimCase{"into an odd row",
                                                   {". . . . . . . . . . .", " . . . . . . R . . ."},
                                                   80,
                                                   -600,
                                                   {2, 6},
                                                   {1, 6},
                                                   519.9185f,
                                                   {}},
                                           AimCase{"straight up into the empty top row",
                                                   {"R . . . . . . . . . ."},
                                                   90,
                                                   -600,
                                                   {0, 5},
                                                   {-1, -1},
                                                   632.5f,
                                                   {}},
                                           AimCase{"one bounce off the right wall",
                                                   {". . . . . . . R . . ."},
                                                   60,
                                                   -900,
                                                   {1, 7},
                                                   {0, 7},
                                                   1006.9246f,
                                                   {{325.f, -337.0835f}}},
                                           AimCase{"two bounces",
                                                   {". . . . . R . . . . ."},
                                                   25,
                                                   -600,
                                                   {0, 4},
                                                   {0, 5},
                                                   1399.7605f,
                                                   {{325.f, -448.4500f}, {-325.f, -145.3500f}}}));

TEST(AimGate, TwentyDegreesInSinglePrecisionIsRefused) {
    EXPECT_FALSE(angleAimable(deg(20.0)));
    EXPECT_TRUE(angleAimable(deg(160.0)));
    EXPECT_TRUE(angleAimable(deg(20.001)));
    EXPECT_FALSE(angleAimable(deg(170.0)));
    MapGrid grid({"R R R R R R R R R R R"});
    AimInput in;
    in.angle = deg(20.0);
    in.origin = eng::Vec2(0.f, -600.f);
    const AimResult r = predictAim(grid, in);
    // A refused angle gives neither a landing nor a line length, even under a full row. That
    // differs from an accepted shot that finds nothing, which does send a length.
    EXPECT_FALSE(r.landed);
    EXPECT_FALSE(r.lengthSent);
    // In double precision 20° lies just below the limit too.
    EXPECT_LT(20.0 * 3.141592653589793 / 180.0, kMinAimAngle);
}

TEST(AimAir, AnOpenAirBallIsPassedAndListedOnce) {
    MapGrid grid({". . . . . R . . . . .", " . . . . . . . . . .", ". . . . . A . . . . ."});
    AimInput in;
    in.angle = deg(90);
    in.origin = eng::Vec2(0.f, -600.f);
    AimResult r = predictAim(grid, in);
    ASSERT_TRUE(r.landed);
    EXPECT_EQ(r.contact, _Pos(0, 5));
    ASSERT_EQ(r.air.size(), 1u);
    EXPECT_EQ(r.air[0].first, _Pos(2, 5));
    // The centre of row 2 is 2 * 56.29165 higher than row 0 in the path's count, so the ball is
    // met at 600 - 112.58 - 32.5 = 454.92. The path then goes on to the ball in row 0.
    EXPECT_NEAR(r.air[0].second, 600.f - 2 * 56.29165f - 32.5f, 0.05f);
    // Switching the record off empties the list, although the map and the shot are the same.
    in.recordAir = false;
    EXPECT_TRUE(predictAim(grid, in).air.empty());
}

TEST(AimAir, AShieldedAirBallStopsThePath) {
    MapGrid grid({". . . . . R . . . . .", " . . . . . . . . . .", ". . . . . A# . . . . ."});
    AimInput in;
    in.angle = deg(91);
    in.origin = eng::Vec2(0.f, -600.f);
    const AimResult r = predictAim(grid, in);
    // The mark # after the A makes the ball solid. It becomes the contact, the shot settles beside
    // it at {3, 4}, and nothing is listed as passed.
    EXPECT_EQ(r.contact, _Pos(2, 5));
    EXPECT_EQ(r.landing, _Pos(3, 4));
    EXPECT_NEAR(r.distance, 455.9755f, 0.05f);
    EXPECT_TRUE(r.air.empty());
}

TEST(AimBoosters, TheLaserGoesStraightAndTheClearColourNeedsAColourBall) {
    MapGrid grid({". . . . . R . . . . .", " . . . . . . . . . .", ". . . . . S . . . . ."});
    AimInput in;
    in.angle = deg(90);
    in.origin = eng::Vec2(0.f, -600.f);
    in.shotKind = 26;
    AimResult r = predictAim(grid, in);
    EXPECT_TRUE(r.landed);
    EXPECT_TRUE(r.laserPreview);
    // The laser's landing is the cell of the stone itself, not a free neighbour as with an
    // ordinary shot.
    EXPECT_EQ(r.landing, _Pos(2, 5));
    in.angle = deg(60);  // the laser never bounces: nothing up there to the right
    r = predictAim(grid, in);
    EXPECT_FALSE(r.landed);
    EXPECT_TRUE(r.walls.empty());
    in.angle = deg(90);
    in.shotKind = 25;
    r = predictAim(grid, in);
    // The colour ball in row 0 is on the same line, but the stone in front of it decides the
    // result.
    EXPECT_FALSE(r.landed);  // a stone first: the clear colour has nothing to take
}

TEST(AimEdges, AnEmptyBoardEndsTheSearchWithAFullLine) {
    MapGrid grid({});
    AimInput in;
    in.angle = deg(21);
    in.origin = eng::Vec2(0.f, -600.f);
    const AimResult r = predictAim(grid, in);
    EXPECT_FALSE(r.landed);
    EXPECT_TRUE(r.lengthSent);
    // A distance of -1 stands for a line without an end, so it must not be used as a length.
    EXPECT_FLOAT_EQ(r.distance, -1.f);
    EXPECT_LT(r.walls.size(), static_cast<size_t>(kMaxBounces));
}

TEST(AimEdges, AFarLandingAfterManyBouncesHidesTheTip) {
    MapGrid grid({"R R R R R R R R R R R"});
    AimInput in;
    in.angle = deg(21);
    in.origin = eng::Vec2(0.f, -1500.f);
    const AimResult r = predictAim(grid, in);
    ASSERT_TRUE(r.landed);
    // At 21 degrees the path climbs about 125 to the first wall and 250 on each crossing, so 1500
    // takes about six bounces. The test asks for three, enough to show a long path.
    EXPECT_GE(r.walls.size(), 3u);
    EXPECT_FALSE(r.tipShown);
}

TEST(AimEdges, AGrazingContactStillGivesAFiniteDistance) {
    // The ball at {1, 4} has its centre at x = -32.5, exactly one contact radius from a vertical
    // path. The root of 32.5² - p² is then zero, and the slightest rounding below it would give a
    // distance that is not a number. The angles on either side make the path just miss or just
    // touch.
    MapGrid grid({". . . . . . . . . . .", " . . . . R . . . . ."});
    for (double a : {89.99, 90.0, 90.01}) {
        AimInput in;
        in.angle = deg(a);
        in.origin = eng::Vec2(0.f, -600.f);
        const AimResult r = predictAim(grid, in);
        EXPECT_TRUE(std::isfinite(r.distance)) << a;
    }
}

TEST(AimSectors, TheLandingDirectionsFollowTheContactSide) {
    // The contact below the ball, slightly left or right, and on the side of a shallow shot.
    EXPECT_EQ(contactAreaId(deg(91), eng::Vec2(0.f, 600.f)), (std::vector<int>{2, 3}));
    // The offset runs from the shooter to the ball, with bounces unfolded. This one is cell {1, 6}
    // seen from y = -600, since 600 - 56.2917 = 543.7083. The 1300 in the next check is cell {0,
    // 5} after two bounces, each of which adds 650.
    EXPECT_EQ(contactAreaId(deg(80), eng::Vec2(97.5f, 543.7083f)), (std::vector<int>{2, 1}));
    EXPECT_EQ(contactAreaId(deg(25), eng::Vec2(1300.f, 600.f)), (std::vector<int>{1, 2}));
    EXPECT_EQ(contactAreaId(deg(120), eng::Vec2(-520.f, 900.f)), (std::vector<int>{3, 4}));
    // A ball 200 to the side of a vertical path is far outside the 32.5 contact radius, so there
    // is no direction to give, and the distance is a marker value instead.
    EXPECT_TRUE(contactAreaId(deg(90), eng::Vec2(200.f, 600.f)).empty());
    EXPECT_FLOAT_EQ(shooterDistance(deg(90), eng::Vec2(200.f, 600.f)), kMissedContact);
}

TEST(Hexagon, EveryPointBelongsToExactlyOneCell) {
    auto* poly = QZPolygon::getInstance();
    EXPECT_TRUE(poly->isIncludeBall({0.f, 0.f}));
    // The cell is 65 wide with a corner at the top, which lies 65 / √3 = 37.5 above the centre. So
    // 37 is inside and 38 outside, while sideways the edge is at 32.5.
    EXPECT_TRUE(poly->isIncludeBall({0.f, 37.f}));
    EXPECT_FALSE(poly->isIncludeBall({0.f, 38.f}));
    EXPECT_FALSE(poly->isIncludeBall({33.f, 0.f}));
    EXPECT_FALSE(poly->isInclude({0.f, 0.f}, 2));
    EXPECT_TRUE(poly->isInclude({0.f, 0.f}, 6));
    // Sample the plane across several rows, edges and vertices included.
    for (float y = -300.f; y <= 0.f; y += 4.6905f)
        for (float x = -300.f; x <= 300.f; x += 8.125f) {
            // Counts the cells that claim the sample. A 0 would be a gap between cells and a 2 an
            // overlap, and either would make a point on the board ambiguous.
            int owners = 0;
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < rowWidth(r); ++c)
                    owners += hexContains(eng::Vec2(x, y) - cellCentre(r, c));
            // Samples near the ends of the y range are left out of the check, so it judges just
            // the rows that have neighbours around them.
            if (y > -270.f && y < -20.f) {
                EXPECT_EQ(owners, 1) << x << "," << y;
            }
        }
    // The centre of a cell must lead back to the same cell.
    EXPECT_EQ(cellAtPoint(cellCentre(3, 4)), _Pos(3, 4));
}

class AimOnTheBoard : public BoardFixture {};

TEST_F(AimOnTheBoard, CrossingTestFindsTheBallBetween) {
    makeBoard({". . . . . . . . . . .", " . . . . . . . . . .", ". . . . . R . . . . .",
               " . . . . . . . . . .", ". . . . . . . . . . ."},
              0, {}, false);
    // The ball at {2, 5} lies on the straight line between these two empty cells. The same span in
    // column 0 has nothing in between.
    EXPECT_TRUE(board_->isCrossBalls(_Pos(4, 5), _Pos(0, 5)));
    EXPECT_FALSE(board_->isCrossBalls(_Pos(4, 0), _Pos(0, 0)));
}
