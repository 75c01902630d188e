#pragma once

#include <string>
#include <vector>

// The level map's arithmetic, apart from any node: which level a recycled node shows at a scroll
// position, where the background tiles stand, how tall the map is, where to jump to reach a level,
// what a level button looks like, and when a tap on it counts. The map view applies these to its
// nodes; tests and the benchmark drive them directly.
namespace map_geometry {

constexpr int kLevelNodeCount = 54;         // "level_01" .. "level_54" in the layout
constexpr float kSegmentHeight = 3384.f;    // one recycle of a level node
constexpr float kRecycleBelow = -500.f;     // node y + container y below this: up one segment
constexpr float kRecycleAbove = 2884.f;     // above this: down one segment
constexpr float kTileHeight = 846.f;        // one background tile
constexpr float kTileOffset = 200.f;        // origin of the tile index
constexpr float kMapWidth = 720.f;          // design width of the map
constexpr float kTopCloudBelowTop = 300.f;  // the cover above the last level
constexpr int kLevelsAboveLast = 5;         // empty slots drawn above the last level
constexpr float kTapTolerance = 20.f;       // a tap after a drag longer than this opens nothing
constexpr float kAutoScrollEndProgress = 0.96f;
constexpr float kJumpOffset = 200.f;  // levels above 5 are jumped to 200 units lower
constexpr int kJumpOffsetFromLevel = 5;
constexpr int kCloudCount = 8;

// One level node as the recycling sees it: its y in the inner container and the level it shows.
struct LevelSlot {
    float y = 0.f;
    int tag = 0;
};

// Moves the slot by whole segments until it lies inside the recycle window for the container's y
// (as many segments as one scroll event crossed); true when it moved.
bool recycleSlot(float containerY, int nodeCount, LevelSlot& slot);

// The index of the lowest background tile for the container's y; tile i stands at y = i * 846.
int firstTileIndex(float containerY);

// The inner container's height: the position of level max + 6, counted from the layout's one
// segment of node positions (node y's in layout order).
float innerHeight(const std::vector<float>& nodeYs, int maxLevel);

// The vertical percent (0 top .. 100 bottom) that brings the level into view (the bottom for the
// first five levels); -1 when the level is not one the map jumps to (below 1 or above the map best).
float jumpPercent(const std::vector<float>& nodeYs, int level, int mapBest, float innerHeight,
                  float viewHeight);

// How a level button is drawn.
enum class LevelLook { Hidden, Locked, Next, ThreeStars, Passed };

struct LevelButton {
    LevelLook look = LevelLook::Hidden;
    bool touchable = false;
    int litStars = 0;         // stars drawn in colour (the others grey)
    bool starsShown = false;  // locked and hidden levels show no stars
    int z = 0;                // lower levels draw above higher ones
};

struct LevelFacts {
    int level = 0;
    int maxLevel = 0;
    int mapBest = 0;     // the level shown as next to play
    int maxPassed = 0;   // the highest level won
    int stars = 0;       // saved stars of the level
    int current = 0;     // the level whose new stars are still to fly in
    int addedStars = 0;  // those stars
    bool debug = false;  // developer mode: every level opens
};

LevelButton levelButton(const LevelFacts& facts);

// The frame names of a look: the button picture and the digit-picture folder of its number.
const char* buttonPicture(LevelLook look);
const char* digitFolder(LevelLook look);

// True when a tap on a level counts: the map moved at most the tolerance since the last scroll
// event or tap, in either direction.
bool tapCounts(float lastOffset, float containerY);

// Which level the map centres on and which it shows as next to play, from the saved state when the
// map is built.
struct MapStart {
    int current = 0;
    int mapBest = 0;
    bool firstPass = false;  // the current level was just won for the first time
};
MapStart mapStart(int bestNewLevel, int curLevel, int addedStars, float savedPercent, int starsOfCurrent);

}  // namespace map_geometry
