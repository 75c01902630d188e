#pragma once

#include <vector>

#include "game/balls/BaseBall.h"
#include "game/board/AimPredictor.h"
#include "game/board/BoardGeometry.h"

namespace eng {
class Node;
}

// The board's grid model: which ball hangs in each of the 300 x 11 cells, how many rows are in
// use, the links between neighbouring balls, the pools of spare balls and the per-cell clear count.
// It is also the grid the aim reads. It holds no view: the balls live on the board's ball layer.
class BoardGrid : public board::AimGrid {
public:
    static constexpr int kPooledKinds = 22;  // kinds 0 to 21 are pooled

    BoardGrid();
    ~BoardGrid() override;
    BoardGrid(const BoardGrid&) = delete;
    BoardGrid& operator=(const BoardGrid&) = delete;

    int rowCount() const override { return rowCount_; }
    int kindAt(int row, int col) const override;
    void setRowCount(int rows) { rowCount_ = rows; }
    void addRowFor(int row);  // a row at or below the last in use comes into use (up to the grid's end)
    int trimEmptyRows();      // drops empty rows at the bottom from the rows in use; the new count
    void removeLastRow(
        int row, int minRows);  // `row` leaves use when it is the last, empty, and more than `minRows` remain

    // The ball of any grid cell, whether or not its row is in use (the cell must be in the grid).
    BaseBall* at(int row, int col) const { return cells_[row][col]; }
    void put(int row, int col, BaseBall* ball) { cells_[row][col] = ball; }  // no links change

    // Inside the rows in use (inline: the board asks it for every neighbour of every ball).
    bool validPos(int row, int col) const {
        return row >= 0 && row < rowCount_ && row < board::kMaxRows && col >= 0 && col < board::rowWidth(row);
    }
    bool existBall(_Pos p) const;
    BaseBall* getBall(_Pos p) const;  // null for an empty cell or one outside the rows in use
    void setMapBall(const _Pos& pos, BaseBall* ball, bool bind);
    void bindCircumBalls(BaseBall* ball);
    // Every ball of the rows in use takes its six neighbours from the grid alone (null for an
    // empty cell or one outside the rows in use): a new board's links, each written once.
    void linkAllBalls();
    std::vector<_Pos> getRingPosVec(_Pos centre, int radius) const;  // the ring's cells in the rows in use
    std::vector<BaseBall*> getRoundBalls(BaseBall* ball, int radius) const;

    // Spare balls by kind: the pool holds one reference to each.
    void pushBall(BaseBall* ball);
    BaseBall* popBall(BaseBall::KindType type, eng::Node* parent);  // null for kinds not pooled
    void pushDropBall(BaseBall* ball);
    BaseBall* popDropBall(BaseBall::KindType type, eng::Node* parent);

    int updateClearRecord(_Pos cell);  // one more clear in the cell; the cell's count so far

private:
    static BaseBall* takeFromPool(std::vector<BaseBall*> (&pools)[kPooledKinds], BaseBall::KindType type,
                                  eng::Node* parent);

    BaseBall* cells_[board::kMaxRows][board::kMaxCols] = {};
    int rowCount_ = 0;
    std::vector<BaseBall*> ballPool_[kPooledKinds];
    std::vector<BaseBall*> dropPool_[kPooledKinds];
    std::vector<int> clearRecord_;  // per cell, row * 11 + column
};
