#include "ui/home/MapGeometry.h"

#include <algorithm>
#include <cmath>

namespace map_geometry {

bool recycleSlot(float containerY, int nodeCount, LevelSlot& slot) {
    const LevelSlot before = slot;
    while (containerY + slot.y < kRecycleBelow) {
        slot.y += kSegmentHeight;
        slot.tag += nodeCount;
    }
    while (containerY + slot.y > kRecycleAbove) {
        slot.y -= kSegmentHeight;
        slot.tag -= nodeCount;
    }
    return slot.tag != before.tag;
}

int firstTileIndex(float containerY) {
    return static_cast<int>(std::fabs(containerY + kTileOffset) / kTileHeight);
}

float innerHeight(const std::vector<float>& nodeYs, int maxLevel) {
    if (nodeYs.empty()) return 0.f;
    const int n = static_cast<int>(nodeYs.size());
    const int f = maxLevel + kLevelsAboveLast;
    return nodeYs[f % n] + static_cast<float>(f / n) * kSegmentHeight;
}

float jumpPercent(const std::vector<float>& nodeYs, int level, int mapBest, float innerHeight,
                  float viewHeight) {
    if (nodeYs.empty() || level < 1 || level > mapBest) return -1.f;
    // The first levels are all in view at the map's bottom, level 1 and its stars above the bottom
    // bar: lifting the map to one of them would hide level 1 behind the bar.
    if (level <= kJumpOffsetFromLevel) return 100.f;
    const int n = static_cast<int>(nodeYs.size());
    const int k = level - 1;
    float d = nodeYs[k % n] - nodeYs[0];
    // Node 0 may already stand one segment higher than the node of the level.
    if (d < -50.f) d += kSegmentHeight;
    d += static_cast<float>(k / n) * kSegmentHeight;
    if (level > kJumpOffsetFromLevel) d -= kJumpOffset;
    const float range = innerHeight - viewHeight;
    if (range <= 0.f) return 100.f;
    return std::clamp(100.f * (range - d) / range, 0.f, 100.f);
}

LevelButton levelButton(const LevelFacts& f) {
    LevelButton b;
    if (f.level < 1 || f.level > f.maxLevel) return b;
    b.z = f.maxLevel - f.level;
    b.touchable = f.level <= f.mapBest || f.debug;
    int s = f.stars;
    if (f.level == f.current && f.addedStars > 0) s -= f.addedStars;
    s = std::clamp(s, 0, 3);
    if (f.level > f.mapBest) {
        b.look = LevelLook::Locked;
        return b;
    }
    b.starsShown = true;
    // The map best is the level to play next, unless it is the last level of the table and already
    // won: the best level cannot move past it, and it shows its stars like any passed level.
    const bool lastLevelWon = f.level == f.maxLevel && f.level <= f.maxPassed;
    if (f.level == f.mapBest && !lastLevelWon) {
        b.look = LevelLook::Next;
        return b;
    }
    b.look = s >= 3 ? LevelLook::ThreeStars : LevelLook::Passed;
    b.litStars = s;
    return b;
}

const char* buttonPicture(LevelLook look) {
    switch (look) {
        case LevelLook::ThreeStars:
            return "res/home/img/levelbottom01.png";
        case LevelLook::Next:
            return "res/home/img/levelbottom02.png";
        case LevelLook::Passed:
            return "res/home/img/levelbottom03.png";
        default:
            return "res/home/img/levelbottom05.png";
    }
}

const char* digitFolder(LevelLook look) {
    switch (look) {
        case LevelLook::ThreeStars:
            return "res/home/img/level/yellow/";
        case LevelLook::Next:
            return "res/home/img/level/green/";
        case LevelLook::Passed:
            return "res/home/img/level/blue/";
        default:
            return "res/home/img/level/gray/";
    }
}

bool tapCounts(float lastOffset, float containerY) {
    return std::fabs(containerY - lastOffset) <= kTapTolerance;
}

MapStart mapStart(int bestNewLevel, int curLevel, int addedStars, float savedPercent, int starsOfCurrent) {
    MapStart m;
    m.mapBest = bestNewLevel;
    m.current = curLevel;
    // Without a kept position the map centres on the level to play next; but stars still to fly
    // belong to the level just played (a new player wins level 1 before any map was shown).
    if (savedPercent == -1.f && addedStars == 0) m.current = m.mapBest;
    if (addedStars > 0 && starsOfCurrent == addedStars && m.mapBest == m.current + 1) {
        m.firstPass = true;
        m.mapBest = m.current;
    }
    return m;
}

}  // namespace map_geometry
