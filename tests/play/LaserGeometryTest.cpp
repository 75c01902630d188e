#include <gtest/gtest.h>

#include <cmath>

#include "ui/game/LaserGeometry.h"

// The aim line's pieces for one aim: each segment is the aim mirrored at the walls, its band shows
// only the stretch between two wall hits, sparks sit on the hits the line reaches.
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float W = 650.f;

float deg(float d) {
    return d * kPi / 180.f;
}

TEST(LaserGeometry, AnAimToTheRightBouncesLeftThenRight) {
    const float theta = deg(60.f), L = 1500.f;
    const laser::Geometry g = laser::compute(theta, L, W, true);
    const float e = W * std::tan(theta);
    EXPECT_NEAR(g.rise, e, 0.01f);
    // Segment 0 along the aim (30 degrees clockwise of straight up), 1 its mirror from +W, 2 from -2W.
    EXPECT_NEAR(g.segments[0].rotation, 30.f, 1e-3f);
    EXPECT_NEAR(g.segments[1].rotation, -30.f, 1e-3f);
    EXPECT_NEAR(g.segments[2].rotation, 30.f, 1e-3f);
    EXPECT_FLOAT_EQ(g.segments[0].x, 0.f);
    EXPECT_FLOAT_EQ(g.segments[1].x, W);
    EXPECT_FLOAT_EQ(g.segments[2].x, -2.f * W);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(g.segments[i].visible);
        EXPECT_NEAR(g.segments[i].stencilPosition.y, e * (i - 0.5f), 0.01f);
        EXPECT_NEAR(g.segments[i].stencilSize.height, e, 0.01f);
        EXPECT_FLOAT_EQ(g.segments[i].stencilSize.width, W + 65.f);
        EXPECT_NEAR(g.segments[i].sparkPosition.y, (i + 0.5f) * e, 0.01f);
        EXPECT_FLOAT_EQ(g.segments[i].sparkPosition.x, i % 2 == 0 ? W / 2 : -W / 2);
    }
    // L sin(60) = 1299: past the first hit (563) but not the second (1689).
    EXPECT_TRUE(g.segments[0].sparkVisible);
    EXPECT_FALSE(g.segments[1].sparkVisible);
    // The end is folded back between the walls: x = L cos 60 = 750, folded once to 650 - 750 = -100.
    EXPECT_TRUE(g.endShown);
    EXPECT_NEAR(g.end.x, -100.f, 0.05f);
    EXPECT_NEAR(g.end.y, L * std::sin(theta), 0.05f);
}

TEST(LaserGeometry, AnAimToTheLeftMirrorsEverything) {
    const laser::Geometry right = laser::compute(deg(60.f), 1500.f, W, true);
    const laser::Geometry left = laser::compute(deg(120.f), 1500.f, W, true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(left.segments[i].rotation, -right.segments[i].rotation, 1e-3f);
        EXPECT_NEAR(left.segments[i].x, -right.segments[i].x, 1e-3f);
        EXPECT_NEAR(left.segments[i].sparkPosition.x, -right.segments[i].sparkPosition.x, 1e-3f);
    }
    EXPECT_NEAR(left.end.x, 100.f, 0.05f);
}

TEST(LaserGeometry, TwoBouncesShowBothSparksAndFoldTheEndTwice) {
    // At 30 degrees a 1500 line rises 750: past 0.5e (188) and 1.5e (563), short of 2.5e (938).
    const laser::Geometry g = laser::compute(deg(30.f), 1500.f, W, true);
    EXPECT_TRUE(g.segments[0].sparkVisible);
    EXPECT_TRUE(g.segments[1].sparkVisible);
    EXPECT_FALSE(g.segments[2].sparkVisible);
    EXPECT_TRUE(g.endShown);
    EXPECT_LE(std::fabs(g.end.x), W / 2 + 1e-3f);
    // 1299 folded at +325 to -649, at -325 to -1: the line ends near the middle.
    EXPECT_NEAR(g.end.x, -1.f, 0.5f);
}

TEST(LaserGeometry, ALineLongerThanItsThreeSegmentsHidesTheEndMarker) {
    const laser::Geometry g = laser::compute(deg(25.f), 3000.f, W, true);
    EXPECT_FALSE(g.endShown);
}

TEST(LaserGeometry, StraightUpOnlyTheFirstSegmentReachesAndTheEndIsOnTheAxis) {
    const laser::Geometry g = laser::compute(kPi / 2.f, 1000.f, W, true);
    EXPECT_TRUE(std::isfinite(g.rise));
    EXPECT_GT(g.segments[0].stencilSize.height, 1000.f);
    EXPECT_GT(g.segments[1].stencilPosition.y, 1000.f);  // the rebounds lie beyond the line
    for (const auto& s : g.segments) EXPECT_FALSE(s.sparkVisible);
    EXPECT_NEAR(g.end.x, 0.f, 0.01f);
    EXPECT_NEAR(g.end.y, 1000.f, 0.01f);
    EXPECT_TRUE(g.endShown);
}

TEST(LaserGeometry, WithoutReboundOneTallBandAndTheEndAsItIs) {
    const laser::Geometry g = laser::compute(deg(60.f), 1500.f, W, false);
    EXPECT_TRUE(g.segments[0].visible);
    EXPECT_FALSE(g.segments[1].visible);
    EXPECT_FALSE(g.segments[2].visible);
    EXPECT_FLOAT_EQ(g.segments[0].stencilSize.height, 1560.f);
    EXPECT_FLOAT_EQ(g.segments[0].stencilPosition.y, 0.f);
    for (const auto& s : g.segments) EXPECT_FALSE(s.sparkVisible);
    EXPECT_TRUE(g.endShown);
    EXPECT_NEAR(g.end.x, 750.f, 0.05f);  // not folded
}

}  // namespace
