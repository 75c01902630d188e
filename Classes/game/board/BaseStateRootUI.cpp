/*
 * Keeps one optional overlay per board cell in a flat row-by-row array and changes it through
 * setState. That call makes the record when first needed, stores the new state and hands over to
 * playStateAnim, which finishes at once in the base layer and plays a layout animation in the
 * other. While a helm turns, overlays follow their balls but stay filed under the old cells;
 * syncHelmRotateState then files them anew, so it must run while the balls still report those old
 * cells.
 */
#include "game/board/BaseStateRootUI.h"

#include <algorithm>

#include "engine/scene/Sprite.h"
#include "game/balls/BaseBall.h"
#include "game/board/BoardGeometry.h"
#include "ui/base/CsbNode.h"

// Only the records are deleted here; the overlay nodes are children of the layer.
BaseStateRootUI::~BaseStateRootUI() {
    for (StateInfo* info : cells) delete info;
}

// The column limit is the width of that row, which can be less than kCols, so some slots of the
// array may never be used.
bool BaseStateRootUI::valid(int row, int col) const {
    return row >= 0 && row < kRows && col >= 0 && col < board::rowWidth(row);
}

eng::Vec2 BaseStateRootUI::getDstPosition(int row, int col) const {
    return board::cellCentre(row, col);
}

BaseStateRootUI::StateInfo* BaseStateRootUI::record(int row, int col) const {
    // Cells are stored row by row: row 2, column 3 is slot 2 * 11 + 3 = 25.
    return valid(row, col) ? cells[static_cast<size_t>(row * kCols + col)] : nullptr;
}

int BaseStateRootUI::getState(int row, int col) const {
    const StateInfo* info = record(row, col);
    return info ? info->state : 0;
}

eng::Node* BaseStateRootUI::getStateNode(int row, int col) const {
    const StateInfo* info = record(row, col);
    return info ? info->node : nullptr;
}

BaseStateRootUI::StateInfo* BaseStateRootUI::makeRecord(int row, int col) {
    eng::Sprite* sprite =
        frameName.empty() ? eng::Sprite::create() : eng::Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) return nullptr;
    sprite->setPosition(getDstPosition(row, col));
    // The slot number doubles as the draw order, so overlays of later rows lie over those of
    // earlier ones.
    addChild(sprite, row * kCols + col);
    auto* info = new StateInfo;
    info->node = sprite;
    return info;
}

// Each early exit still runs `done`, so a caller waiting on it is not left hanging.
void BaseStateRootUI::setState(int row, int col, int state, std::function<void()> done) {
    if (!valid(row, col)) {
        if (done) done();
        return;
    }
    // A reference to the slot, so that the record made below is stored in the grid itself.
    StateInfo*& info = cells[static_cast<size_t>(row * kCols + col)];
    if (!info) {
        if (state == 0) {
            if (done) done();
            return;
        }
        info = makeRecord(row, col);
        if (!info) {
            if (done) done();
            return;
        }
    }
    if (info->state == state) {
        if (done) done();
        return;
    }
    // Stored before the animation starts, because playStateAnim reads the state from the record;
    // getState therefore reports the new state while it still plays.
    info->state = state;
    playStateAnim(info, std::move(done));
}

void BaseStateRootUI::playStateAnim(StateInfo*, std::function<void()> done) {
    if (done) done();
}

void BaseStateRootUI::dropRecord(StateInfo* info) {
    if (!info) return;
    if (info->node) info->node->removeFromParent();
    delete info;
}

// --- layout layers ----------------------------------------------------------------------------

BaseStateRootUI::StateInfo* BaseCsbStateRootUI::makeRecord(int row, int col) {
    CsbNode* node = CsbNode::create(layoutPath, true);
    if (!node) return nullptr;
    node->setPosition(getDstPosition(row, col));
    addChild(node, row * kCols + col);
    auto* info = new StateInfo;
    info->node = node;
    info->csb = node;
    return info;
}

void BaseCsbStateRootUI::playStateAnim(StateInfo* info, std::function<void()> done) {
    CsbNode* node = info->csb;
    const std::string name = "state" + std::to_string(info->state);
    // Without an animation for the state the change is complete at once, and a cell set to 0 hides
    // immediately.
    if (!node || !node->existAnim(name)) {
        if (info->state == 0 && info->node) info->node->setVisible(false);
        if (done) done();
        return;
    }
    // A hidden cell coming back shows again before its state plays.
    if (info->state != 0) node->setVisible(true);
    // Drops the callback of an animation still running, so that its end cannot act on the new
    // state.
    node->setEndFrameCallback(nullptr);
    // A cell going out plays its "state0" once, even in a looping layer.
    node->play(name, loopAnim && info->state != 0);
    // A looping state has no end, so no callback is set and `done` is not run.
    if (loopAnim && info->state != 0) return;
    const bool loops = loopAnim;
    node->setEndFrameCallback([info, node, done, loops]() {
        node->setEndFrameCallback(nullptr);
        if (info->state == 0) node->setVisible(false);
        if (done && !loops) done();
    });
}

void BaseCsbStateRootUI::updateHelmRotateState(BaseBall* ball) {
    if (!ball) return;
    const _Pos p = ball->getPos();
    if (eng::Node* node = getStateNode(p.row, p.col)) {
        node->setPosition(ball->getPosition());
        node->setScale(ball->getScale());
    }
}

// positions[i] is the new cell of balls[i]; entries beyond the shorter list are ignored. If A goes
// from (4,2) to (4,3) and B from (4,3) to (4,4), the first loop empties both slots, so placing A
// cannot delete B's overlay.
void BaseCsbStateRootUI::syncHelmRotateState(const std::vector<_Pos>& positions,
                                             const std::vector<BaseBall*>& balls) {
    const size_t n = std::min(positions.size(), balls.size());
    std::vector<StateInfo*> taken(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        if (!balls[i]) continue;
        const _Pos p = balls[i]->getPos();
        if (!valid(p.row, p.col)) continue;
        StateInfo*& slot = cells[static_cast<size_t>(p.row * kCols + p.col)];
        taken[i] = slot;
        slot = nullptr;
    }
    for (size_t i = 0; i < n; ++i) {
        const _Pos to = positions[i];
        // A ball sent outside the grid loses its overlay.
        if (!valid(to.row, to.col)) {
            dropRecord(taken[i]);
            continue;
        }
        StateInfo*& slot = cells[static_cast<size_t>(to.row * kCols + to.col)];
        // The cell's own record, not moved by this turn, gives way.
        if (slot != taken[i]) dropRecord(slot);
        // A ball without an overlay stores null here, so its new cell shows none either.
        slot = taken[i];
        if (slot && slot->node) {
            slot->node->setLocalZOrder(to.row * kCols + to.col);
            slot->node->setPosition(getDstPosition(to.row, to.col));
            // Undoes the scale that updateHelmRotateState copied from the ball during the turn.
            slot->node->setScale(1.f);
        }
    }
}
