#pragma once

#include <functional>

#include "engine/scene/Node.h"

// A board-wide layer of one ball state's overlays, one record per cell of 200 rows × 11 columns.
// The overlays themselves come with the state's own looks; the board already clears a cell's
// record whenever the cell empties.
class BaseStateRootUI : public eng::Node {
public:
    static constexpr int kRows = 200;
    static constexpr int kCols = 11;

    // Sets the state of one cell; `done` runs once the overlay has settled. Outside the layer's
    // cells nothing happens.
    virtual void setState(int row, int col, int state, std::function<void()> done);
    int getState(int row, int col) const;

protected:
    unsigned char states_[kRows][kCols] = {};
};
