/*
 * Shows tip balls on a grid of cells and recycles them through a pool instead of destroying them.
 * setTipType takes a ball from the pool for an empty cell, or returns the cell's ball when the
 * type is negative. A ball is either in a slot or in the pool, and stays a child of this node in
 * both cases.
 */
#include "game/board/TipBallsRootUI.h"

#include "game/board/BoardGeometry.h"
#include "game/board/TipBall.h"

namespace {
constexpr const char* kFillKey = "TipBallsRootUI::fill";
}

TipBallsRootUI* TipBallsRootUI::create() {
    return eng::createAutoreleased<TipBallsRootUI>();
}

bool TipBallsRootUI::init() {
    if (!Node::init()) return false;
    pool_.reserve(200);
    return true;
}

void TipBallsRootUI::onEnter() {
    Node::onEnter();
    schedule(
        [this](float) {
            // Fills the pool a ball a frame, so showing a preview never builds nodes.
            const bool full = pool_.size() >= kPoolTarget;
            if (TipBall* tip = TipBall::create(0)) {
                tip->setVisible(false);
                addChild(tip);
                pool_.push_back(tip);
            }
            if (full) unschedule(kFillKey);
        },
        1.f / 60.f, kFillKey);
}

void TipBallsRootUI::onExit() {
    unschedule(kFillKey);
    Node::onExit();
}

bool TipBallsRootUI::valid(int row, int col) const {
    // The row is checked first, so rowWidth is asked only about rows on the grid.
    return row >= 0 && row < kRows && col >= 0 && col < board::rowWidth(row);
}

eng::Vec2 TipBallsRootUI::getDstPosition(int row, int col) const {
    return board::cellCentre(row, col);
}

void TipBallsRootUI::push(TipBall* tip) {
    if (!tip) return;
    tip->setVisible(false);
    tip->showRangeFrame(false);
    pool_.push_back(tip);
}

TipBall* TipBallsRootUI::pop() {
    if (!pool_.empty()) {
        TipBall* tip = pool_.back();
        pool_.pop_back();
        tip->setVisible(true);
        return tip;
    }
    // With the pool empty a ball is built on the spot; push later adds it to the pool, which can
    // so outgrow its target.
    TipBall* tip = TipBall::create(0);
    if (tip) addChild(tip);
    return tip;
}

void TipBallsRootUI::setTipType(int row, int col, int tipType, bool rangeFrame) {
    if (!valid(row, col)) return;
    TipBall*& slot = slots_[row][col];
    if (tipType < 0) {
        if (slot) {
            push(slot);
            slot = nullptr;
        }
        return;
    }
    if (!slot) slot = pop();
    if (!slot) return;
    slot->setVisible(true);
    // The frame is set last, since a type change in setTipType hides it.
    slot->setTipType(tipType);
    slot->setPosition(getDstPosition(row, col));
    // With 11 columns a row, each cell gets its own order: row 2, column 3 gives 25, above all of
    // row 1.
    slot->setLocalZOrder(col + 11 * row);
    slot->showRangeFrame(rangeFrame);
}

void TipBallsRootUI::clearAll() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (slots_[r][c]) {
                push(slots_[r][c]);
                slots_[r][c] = nullptr;
            }
}

int TipBallsRootUI::shownCount() const {
    int n = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) n += slots_[r][c] != nullptr;
    return n;
}
