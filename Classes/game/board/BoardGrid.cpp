/*
 * Stores the balls by row and column, links each one to its six neighbours, and pools balls for
 * reuse. Placing a ball does not extend the rows in use: addRowFor has to do that, and until then
 * getBall finds nothing in the new row. Linking relies on the ball's own position, so that must be
 * set before the ball is placed with binding. Each pooled ball carries one retain, which is given
 * up when it is taken out or when the grid is destroyed.
 */
#include "game/board/BoardGrid.h"

#include "engine/base/Log.h"
#include "game/balls/BallFactory.h"

using namespace board;

BoardGrid::BoardGrid() {
    clearRecord_.assign(static_cast<size_t>(kMaxRows * kMaxCols), 0);
}

BoardGrid::~BoardGrid() {
    for (auto& pool : ballPool_)
        for (BaseBall* b : pool) b->release();
    for (auto& pool : dropPool_)
        for (BaseBall* b : pool) b->release();
}

int BoardGrid::kindAt(int row, int col) const {
    const BaseBall* ball =
        (row >= 0 && row < kMaxRows && col >= 0 && col < kMaxCols) ? cells_[row][col] : nullptr;
    if (!ball) return 0;
    // A ball whose kind type changed in play (a colour ball turned to lightning) is aimed as what
    // it now is.
    const int w = ball->getKind();
    return (w & 63) == ball->getKindType()
               ? w
               : kindword::withField(w, kindword::kTypeShift, kindword::kTypeBits, ball->getKindType());
}

void BoardGrid::addRowFor(int row) {
    // Grows only by the row directly below the last: with 12 rows in use, row 12 makes it 13 and
    // row 14 changes nothing.
    if (row == rowCount_ && rowCount_ < kMaxRows) ++rowCount_;
}

// Drops empty rows from the bottom and stops at the first that holds a ball, so empty rows higher
// up stay counted.
int BoardGrid::trimEmptyRows() {
    auto rowEmpty = [this](int r) {
        for (int c = 0; c < kMaxCols; ++c)
            if (cells_[r][c]) return false;
        return true;
    };
    while (rowCount_ > 0 && rowEmpty(rowCount_ - 1)) --rowCount_;
    return rowCount_;
}

void BoardGrid::removeLastRow(int row, int minRows) {
    // Only the last row can go, and the count does not fall below minRows this way.
    if (row != rowCount_ - 1 || row < 0 || row >= kMaxRows || rowCount_ <= minRows) return;
    for (int c = 0; c < kMaxCols; ++c)
        if (cells_[row][c]) return;
    --rowCount_;
}

bool BoardGrid::existBall(_Pos p) const {
    return p.row >= 0 && p.col >= 0 && p.col <= 10 && p.row < rowCount_ && p.row < kMaxRows &&
           cells_[p.row][p.col] != nullptr;
}

BaseBall* BoardGrid::getBall(_Pos p) const {
    return existBall(p) ? cells_[p.row][p.col] : nullptr;
}

void BoardGrid::setMapBall(const _Pos& pos, BaseBall* ball, bool bind) {
    if (pos.row < 0 || pos.row >= kMaxRows || pos.col < 0 || pos.col >= kMaxCols) {
        eng::log("GameBoard::setMapBall: cell (%d, %d) is outside the grid", pos.row, pos.col);
        return;
    }
    BaseBall* old = cells_[pos.row][pos.col];
    if (old && old != ball) old->clearCircumBalls();
    cells_[pos.row][pos.col] = ball;
    if (bind) bindCircumBalls(ball);
}

void BoardGrid::bindCircumBalls(BaseBall* ball) {
    if (!ball) return;
    const _Pos p = ball->getPos();
    for (int d = 0; d < kCircumCount; ++d) {
        const _Pos n = neighbourCell(p, d);
        // Directions that leave the grid are skipped, so a link the ball already had there is left
        // as it was.
        if (!validPos(n.row, n.col)) continue;
        BaseBall* other = cells_[n.row][n.col];
        ball->setCircumBall(d, other);
        // The opposite direction lies three steps round: upper-left is 1, so the neighbour's link
        // back is 4, lower-right.
        if (other) other->setCircumBall((d + 3) % kCircumCount, ball);
    }
}

void BoardGrid::linkAllBalls() {
    // The neighbour relation is symmetric, so each ball setting its own six links gives what
    // binding the balls one by one (each also setting its neighbours' links back) gives, with
    // half the writes and none into other balls.
    for (int row = 0; row < rowCount_ && row < kMaxRows; ++row) {
        const int* colStep = (row & 1) ? kCircumColOdd : kCircumColEven;
        for (int col = 0; col < rowWidth(row); ++col) {
            BaseBall* ball = cells_[row][col];
            if (!ball) continue;
            for (int d = 0; d < kCircumCount; ++d) {
                const int r = row + kCircumRow[d];
                const int c = col + colStep[d];
                // Unlike bindCircumBalls, this also writes null for directions off the grid, so
                // stale links disappear.
                ball->setCircumBall(d, validPos(r, c) ? cells_[r][c] : nullptr);
            }
        }
    }
}

std::vector<_Pos> BoardGrid::getRingPosVec(_Pos centre, int radius) const {
    std::vector<_Pos> cells;
    for (const _Pos& p : ringCells(centre, radius))
        if (validPos(p.row, p.col)) cells.push_back(p);
    return cells;
}

std::vector<BaseBall*> BoardGrid::getRoundBalls(BaseBall* ball, int radius) const {
    std::vector<BaseBall*> balls;
    if (!ball) return balls;
    // Only balls exactly at this distance are returned, not those nearer the centre.
    for (const _Pos& p : getRingPosVec(ball->getPos(), radius))
        if (BaseBall* b = cells_[p.row][p.col]) balls.push_back(b);
    return balls;
}

// The last pooled ball of the kind, or a new one added to `parent`; null for kinds the pools do
// not keep.
BaseBall* BoardGrid::takeFromPool(std::vector<BaseBall*> (&pools)[kPooledKinds], BaseBall::KindType type,
                                  eng::Node* parent) {
    if (type < 0 || type >= kPooledKinds) return nullptr;
    auto& pool = pools[type];
    if (!pool.empty()) {
        BaseBall* b = pool.back();
        pool.pop_back();
        b->autorelease();  // the pool's hold passes to the caller, as a new ball's would
        return b;
    }
    BaseBall* b = BallFactory::createBall(type);
    // The parent matters only for a new ball. A pooled one comes back as it was stored, so one
    // from the drop pool is still hidden.
    if (b && parent) parent->addChild(b);
    return b;
}

void BoardGrid::pushBall(BaseBall* ball) {
    // Kinds without a pool are ignored and not retained, so they stay entirely with the caller.
    if (!ball || ball->getKindType() >= kPooledKinds) return;
    ball->setRecycleState(true);
    ball->retain();
    ballPool_[ball->getKindType()].push_back(ball);
}

BaseBall* BoardGrid::popBall(BaseBall::KindType type, eng::Node* parent) {
    return takeFromPool(ballPool_, type, parent);
}

void BoardGrid::pushDropBall(BaseBall* ball) {
    if (!ball || ball->getKindType() >= kPooledKinds) return;
    ball->setVisible(false);
    ball->retain();
    dropPool_[ball->getKindType()].push_back(ball);
}

BaseBall* BoardGrid::popDropBall(BaseBall::KindType type, eng::Node* parent) {
    return takeFromPool(dropPool_, type, parent);
}

int BoardGrid::updateClearRecord(_Pos cell) {
    if (!inGrid(cell)) return 0;
    // Returns the count before this call: 0 the first time, then 1. A cell outside the grid also
    // gives 0, but nothing is recorded.
    return clearRecord_[static_cast<size_t>(cell.row * kMaxCols + cell.col)]++;
}
