#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class BaseBall;
class CsbNode;
struct _Pos;

// A board-wide layer of one ball state's overlays: one record per cell of the board's 300 rows ×
// 11 columns, made on the cell's first state and reused for the whole level. It lives in the ball
// layer, so its overlays scroll with the balls; the board sets a cell back to 0 whenever the cell
// empties.
class BaseStateRootUI : public eng::Node {
public:
    static constexpr int kRows = 300;
    static constexpr int kCols = 11;

    struct StateInfo {
        int state = 0;
        eng::Node* node = nullptr;  // the cell's overlay, a child of the layer
        CsbNode* csb = nullptr;     // the same node when the layer draws layouts
    };

    ~BaseStateRootUI() override;

    // Sets the state of one cell and animates the change; `done` runs once it is complete (at once
    // for a cell outside the grid, a state the cell already has, or a cell never used set to 0).
    virtual void setState(int row, int col, int state, std::function<void()> done);
    virtual int getState(int row, int col) const;
    virtual bool valid(int row, int col) const;
    virtual eng::Vec2 getDstPosition(int row, int col) const;
    // The cell's overlay node, or null while the cell has none.
    eng::Node* getStateNode(int row, int col) const;

protected:
    virtual StateInfo* makeRecord(int row, int col);
    virtual void playStateAnim(StateInfo* info, std::function<void()> done);
    StateInfo* record(int row, int col) const;
    static void dropRecord(StateInfo* info);  // its node leaves the layer; null ignored

    std::string frameName;
    std::vector<StateInfo*> cells = std::vector<StateInfo*>(kRows * kCols, nullptr);
};

// A layer whose cells are layouts: each state plays the layout's "state<N>" animation, and a cell
// set to 0 hides once its "state0" has played.
class BaseCsbStateRootUI : public BaseStateRootUI {
public:
    // A helm turning its ring: the overlay of the ball's (still unchanged) cell follows the ball.
    virtual void updateHelmRotateState(BaseBall* ball);
    // The turn is over: each ball's overlay moves to its new cell. All records are taken before
    // any is placed, so a ring that moves every ball one place on keeps every overlay.
    virtual void syncHelmRotateState(const std::vector<_Pos>& positions, const std::vector<BaseBall*>& balls);

protected:
    StateInfo* makeRecord(int row, int col) override;
    void playStateAnim(StateInfo* info, std::function<void()> done) override;

    std::string layoutPath;
    bool loopAnim = false;
};
