// The board's scroll: the ball layer, and the layers that move with it (the nyan's), slide 10 units a
// frame toward the y where the rows in use want them.
#include "game/board/BoardScroll.h"

#include <algorithm>

#include "data/GameData.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Node.h"
#include "game/board/GameBoard.h"
#include "game/board/NyanPath.h"

namespace {
// Holds a current y and a target y and closes the gap between them by one step per scheduled tick.
// scrollToLatestRows sets the target, startMoveMap schedules updateMapPosition, and that method
// keeps running until both values are equal and stopMoveMap unschedules it. GameBoard::mapMoving
// is the shared flag that keeps a second schedule from starting, so a target changed during a
// scroll just redirects the running one.
constexpr const char* kMapScrollKey = "GameBoard::updateMapPosition";

void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}
}  // namespace

void BoardScroll::reset(eng::Node* ballLayer) {
    scrollLayers.assign(1, ballLayer);
}

void BoardScroll::addScrollLayer(eng::Node* layer) {
    scrollLayers.emplace_back(layer);
}

void BoardScroll::attach(float y) {
    if (eng::Node* balls = board_.getBallParent())
        balls->setOnPositionChanged([this](float, float at) {
            eng::Node* moved = board_.getBallParent();
            // The ball layer is in scrollLayers too; skipping it here keeps this callback from
            // moving the node that raised it.
            for (eng::Node* layer : scrollLayers)
                if (layer && layer != moved) layer->setPositionY(at);
        });
    setRollPositionY(y);
    mapY = mapTargetY = y;
}

bool BoardScroll::scrollToLatestRows(bool nearIsThere) {
    const float t = board_.getLatestMapPositionY();
    if (nearIsThere ? nyan::samePlace(t, mapTargetY) : t == mapTargetY) return false;
    mapScrollUp = t < mapTargetY;
    mapTargetY = t;
    startMoveMap();
    // The flag, not a plain true: after game over startMoveMap starts nothing, so callers must not
    // wait for a scroll.
    return GameBoard::mapMoving;
}

void BoardScroll::setMapPosition(float y) {
    setRollPositionY(y);
    mapY = y;
    board_.setBallParentOrginPosition(eng::Vec2(0.f, y));
}

void BoardScroll::setRollPositionY(float y) {
    for (eng::Node* layer : scrollLayers)
        if (layer) layer->setPositionY(y);
}

void BoardScroll::startMoveMap() {
    if (GameBoard::mapMoving) return;
    if (GameData::getInstance()->getIsGameOver()) return;
    post("game_add_clear_ball");
    GameBoard::mapMoving = true;
    board_.schedule([this](float dt) { updateMapPosition(dt); }, kMapScrollKey);
}

void BoardScroll::updateMapPosition(float) {
    if (mapY == mapTargetY) {
        stopMoveMap();
        return;
    }
    // Clamping makes the last step land exactly on the target, which the equality test above
    // needs: from 95 toward 100, a step of 10 gives min(100, 105) = 100.
    if (mapY < mapTargetY)
        mapY = std::min(mapTargetY, mapY + GameBoard::kScrollStep);
    else
        mapY = std::max(mapTargetY, mapY - GameBoard::kScrollStep);
    setRollPositionY(mapY);
    board_.setBallParentOrginPosition(eng::Vec2(0.f, mapY));
}

void BoardScroll::stopMoveMap() {
    board_.unschedule(kMapScrollKey);
    GameBoard::mapMoving = false;
    if (!GameData::getInstance()->getIsGameOver()) post("game_sub_clear_ball");
}

void BoardScroll::halt() {
    if (!GameBoard::mapMoving) return;
    board_.unschedule(kMapScrollKey);
    GameBoard::mapMoving = false;
}
