#include <gtest/gtest.h>

#include <vector>

#include "ui/home/MapGeometry.h"

using namespace map_geometry;

namespace {

// One segment of node positions as a layout might give them: evenly spaced from 200 up.
std::vector<float> evenNodes(int n = kLevelNodeCount) {
    std::vector<float> ys;
    for (int i = 0; i < n; ++i) ys.push_back(200.f + i * (kSegmentHeight / n));
    return ys;
}

struct RecycleCase {
    float containerY;
    float y;
    int tag;
    float wantY;
    int wantTag;
};
class Recycling : public ::testing::TestWithParam<RecycleCase> {};

TEST_P(Recycling, MovesANodeByWholeSegmentsIntoTheWindow) {
    const RecycleCase c = GetParam();
    LevelSlot slot{c.y, c.tag};
    const bool moved = recycleSlot(c.containerY, kLevelNodeCount, slot);
    EXPECT_FLOAT_EQ(slot.y, c.wantY);
    EXPECT_EQ(slot.tag, c.wantTag);
    EXPECT_EQ(moved, c.tag != c.wantTag);
    // The result always lies inside the window.
    EXPECT_GE(c.containerY + slot.y, kRecycleBelow);
    EXPECT_LE(c.containerY + slot.y, kRecycleAbove);
}

INSTANTIATE_TEST_SUITE_P(
    Scrolls, Recycling,
    ::testing::Values(RecycleCase{0.f, 200.f, 1, 200.f, 1},            // at rest at the bottom
                      RecycleCase{-800.f, 200.f, 1, 3584.f, 55},       // scrolled up past it
                      RecycleCase{-3000.f, 3000.f, 40, 3000.f, 40},    // still in view
                      RecycleCase{-7000.f, 200.f, 1, 6968.f, 109},     // one fling over two segments
                      RecycleCase{0.f, 6968.f, 109, 200.f, 1},         // and all the way back down
                      RecycleCase{-500.f, 0.f, 7, 0.f, 7},             // exactly on the lower edge
                      RecycleCase{-2000.f, 4884.f, 60, 4884.f, 60}));  // exactly on the upper edge

TEST(MapTiles, StandFromTheLowestVisibleTileUpward) {
    EXPECT_EQ(firstTileIndex(0.f), 0);
    EXPECT_EQ(firstTileIndex(-1045.f), 0);
    EXPECT_EQ(firstTileIndex(-1047.f), 1);
    EXPECT_EQ(firstTileIndex(-10000.f), 11);
}

TEST(MapHeight, EndsFiveLevelsAboveTheLastOne) {
    const auto ys = evenNodes();
    // Ten levels: the top is where level 16 (node 15 of the first segment) stands.
    EXPECT_FLOAT_EQ(innerHeight(ys, 10), ys[15]);
    // 100 levels: f = 105 = one segment and 51 nodes.
    EXPECT_FLOAT_EQ(innerHeight(ys, 100), ys[51] + kSegmentHeight);
    EXPECT_FLOAT_EQ(innerHeight({}, 10), 0.f);
}

struct JumpCase {
    int level;
    int mapBest;
    float want;
};
class Jumping : public ::testing::TestWithParam<JumpCase> {};

TEST_P(Jumping, BringsTheLevelIntoView) {
    const auto ys = evenNodes();
    const float height = innerHeight(ys, 500);
    const float view = 1280.f;
    EXPECT_NEAR(jumpPercent(ys, GetParam().level, GetParam().mapBest, height, view), GetParam().want, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Levels, Jumping,
                         ::testing::Values(JumpCase{1, 10, 100.f},   // level 1: the bottom
                                           JumpCase{500, 500, 0.f},  // the top segment: clamped at the top
                                           JumpCase{11, 10, -1.f},   // above the map best: no jump
                                           JumpCase{0, 10, -1.f}));

TEST(Jumping, LevelsAboveFiveStandTwoHundredUnitsLowerAndCountWholeSegments) {
    const auto ys = evenNodes();
    const float height = innerHeight(ys, 500), view = 1280.f, range = height - view;
    auto percentAt = [&](float d) { return 100.f * (range - d) / range; };
    for (int level = 1; level <= 5; ++level)  // all in view at the bottom, level 1 clear of the bar
        EXPECT_NEAR(jumpPercent(ys, level, 500, height, view), 100.f, 0.01f) << level;
    EXPECT_NEAR(jumpPercent(ys, 6, 500, height, view), percentAt(ys[5] - ys[0] - 200.f), 0.01f);
    EXPECT_NEAR(jumpPercent(ys, 60, 500, height, view), percentAt(ys[5] - ys[0] + kSegmentHeight - 200.f),
                0.01f);
    // Node 0 already recycled one segment up: its distance is counted from the segment below.
    std::vector<float> moved = ys;
    moved[0] += kSegmentHeight;
    EXPECT_NEAR(jumpPercent(moved, 6, 500, height, view), percentAt(ys[5] - ys[0] - 200.f), 0.01f);
}

struct ButtonCase {
    const char* name;
    LevelFacts facts;
    LevelLook look;
    bool touchable;
    int lit;
};
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}
class LevelButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(LevelButtons, ShowTheLevelsState) {
    const ButtonCase& c = GetParam();
    const LevelButton b = levelButton(c.facts);
    EXPECT_EQ(b.look, c.look);
    EXPECT_EQ(b.touchable, c.touchable);
    EXPECT_EQ(b.litStars, c.lit);
    if (b.look != LevelLook::Hidden) {
        EXPECT_EQ(b.z, c.facts.maxLevel - c.facts.level);
    }
}

// level, max, map best, max passed, stars, current, added, debug
INSTANTIATE_TEST_SUITE_P(
    States, LevelButtons,
    ::testing::Values(
        ButtonCase{"locked", {12, 100, 10, 9, 0, 9, 0, false}, LevelLook::Locked, false, 0},
        ButtonCase{"locked_but_debug", {12, 100, 10, 9, 0, 9, 0, true}, LevelLook::Locked, true, 0},
        ButtonCase{"next", {10, 100, 10, 9, 0, 9, 0, false}, LevelLook::Next, true, 0},
        ButtonCase{"three_stars", {4, 100, 10, 9, 3, 9, 0, false}, LevelLook::ThreeStars, true, 3},
        ButtonCase{"two_stars", {4, 100, 10, 9, 2, 9, 0, false}, LevelLook::Passed, true, 2},
        // Stars still to fly in are not shown yet.
        ButtonCase{"stars_to_fly", {7, 100, 9, 9, 3, 7, 2, false}, LevelLook::Passed, true, 1},
        ButtonCase{"first_win_to_fly", {9, 100, 9, 9, 2, 9, 2, false}, LevelLook::Next, true, 0},
        // The last level, once won, shows its stars, not the next-to-play look.
        ButtonCase{"last_level_won", {100, 100, 100, 100, 2, 100, 0, false}, LevelLook::Passed, true, 2},
        ButtonCase{"beyond_the_table", {101, 100, 100, 99, 0, 99, 0, false}, LevelLook::Hidden, false, 0},
        ButtonCase{"below_one", {0, 100, 10, 9, 0, 9, 0, false}, LevelLook::Hidden, false, 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(LevelButtons, PicturesAndDigitsFollowTheLook) {
    EXPECT_STREQ(buttonPicture(LevelLook::ThreeStars), "res/home/img/levelbottom01.png");
    EXPECT_STREQ(buttonPicture(LevelLook::Next), "res/home/img/levelbottom02.png");
    EXPECT_STREQ(buttonPicture(LevelLook::Passed), "res/home/img/levelbottom03.png");
    EXPECT_STREQ(buttonPicture(LevelLook::Locked), "res/home/img/levelbottom05.png");
    EXPECT_STREQ(digitFolder(LevelLook::Locked), "res/home/img/level/gray/");
    EXPECT_STREQ(digitFolder(LevelLook::Next), "res/home/img/level/green/");
    EXPECT_STREQ(digitFolder(LevelLook::ThreeStars), "res/home/img/level/yellow/");
    EXPECT_STREQ(digitFolder(LevelLook::Passed), "res/home/img/level/blue/");
}

struct TapCase {
    float last;
    float now;
    bool counts;
};
class TapTolerance : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapTolerance, IgnoresATapThatEndedADragInEitherDirection) {
    EXPECT_EQ(tapCounts(GetParam().last, GetParam().now), GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(Drags, TapTolerance,
                         ::testing::Values(TapCase{-100.f, -100.f, true}, TapCase{-100.f, -80.f, true},
                                           TapCase{-100.f, -79.f, false}, TapCase{-100.f, -120.f, true},
                                           TapCase{-100.f, -121.f, false}));

struct StartCase {
    const char* name;
    int best, cur, added;
    float percent;
    int starsOfCur;
    int wantCurrent, wantMapBest;
    bool firstPass;
};
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}
class MapStarts : public ::testing::TestWithParam<StartCase> {};

TEST_P(MapStarts, CentreOnTheRightLevel) {
    const StartCase& c = GetParam();
    const MapStart m = mapStart(c.best, c.cur, c.added, c.percent, c.starsOfCur);
    EXPECT_EQ(m.current, c.wantCurrent);
    EXPECT_EQ(m.mapBest, c.wantMapBest);
    EXPECT_EQ(m.firstPass, c.firstPass);
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, MapStarts,
    ::testing::Values(StartCase{"fresh_start", 8, 3, 0, -1.f, 3, 8, 8, false},
                      StartCase{"back_without_stars", 8, 3, 0, 40.f, 3, 3, 8, false},
                      StartCase{"first_pass", 8, 7, 2, 40.f, 2, 7, 7, true},
                      StartCase{"replay_improved", 8, 3, 1, 40.f, 3, 3, 8, false},
                      // A new player wins level 1 before any map kept a position: the stars
                      // belong to level 1, not to the level the map would centre on.
                      StartCase{"new_player_first_win", 2, 1, 2, -1.f, 2, 1, 1, true}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
