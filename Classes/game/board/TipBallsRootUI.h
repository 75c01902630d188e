#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class TipBall;

// The clear-range preview: a tip ball on each cell the landing would clear, taken from a pool
// that fills one ball a frame while the layer is on screen.
class TipBallsRootUI : public eng::Node {
public:
    static constexpr int kRows = 200;
    static constexpr int kCols = 11;
    static constexpr size_t kPoolTarget = 101;

    static TipBallsRootUI* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Shows a tip ball of the type on the cell (type -1 clears it); cells outside are ignored.
    void setTipType(int row, int col, int tipType, bool rangeFrame);
    bool valid(int row, int col) const;
    void push(TipBall* tip);
    TipBall* pop();
    eng::Vec2 getDstPosition(int row, int col) const;
    void clearAll();
    size_t poolSize() const { return pool_.size(); }
    int shownCount() const;

private:
    TipBall* slots_[kRows][kCols] = {};
    std::vector<TipBall*> pool_;
};
