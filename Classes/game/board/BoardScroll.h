#pragma once

#include <vector>

#include "engine/base/Ref.h"

class GameBoard;
namespace eng {
class Node;
}

// The board's scroll: the ball layer, and the layers that move with it (the nyan's), slide 10 units a
// frame toward the y where the rows in use want them. A running scroll counts as a running clear, so
// the turn waits for it and comes back to its barrier when it stops.
class BoardScroll {
public:
    explicit BoardScroll(GameBoard& board) : board_(board) {}

    void reset(eng::Node* ballLayer);  // the ball layer is the only scroll layer
    void addScrollLayer(eng::Node* layer);
    // The other layers follow the ball layer wherever it is moved; every layer starts at `y`, where
    // the scroll stands and heads.
    void attach(float y);

    // Scrolls toward where the rows in use want the map; true while that scroll runs. With
    // `nearIsThere` a map within a hair of it stays.
    bool scrollToLatestRows(bool nearIsThere);
    void setMapPosition(float y);  // every scroll layer at once, the scroll's own place with them
    void setMapScroll(float y, float targetY) {  // where the scroll is and where it heads, no layer moved
        mapY = y;
        mapTargetY = targetY;
    }
    void setRollPositionY(float y);  // every scroll layer, the scroll's own place left as it is
    void startMoveMap();
    void updateMapPosition(float dt);
    void stopMoveMap();
    void halt();  // the board leaves the scene: a running scroll stops without reporting its end

    float getMapY() const { return mapY; }
    float getMapTargetY() const { return mapTargetY; }

private:
    friend class GameBoardTestAccess;

    GameBoard& board_;
    std::vector<eng::WeakRef<eng::Node>> scrollLayers;  // the board's children that scroll
    float mapY = 0.f;
    float mapTargetY = 0.f;
    bool mapScrollUp = false;  // the last target is lower than the one before it
};
