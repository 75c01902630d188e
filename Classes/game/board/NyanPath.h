#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/balls/BallTypes.h"

// The nyan's way up the board, as plain functions over the grid: where it can fly after a turn and
// the points its flight passes through.
namespace nyan {

// What the path search needs of the board.
struct PathQuery {
    _Pos nyan;     // the cell the nyan stands in
    int rowCount;  // rows in use; cells at or below it are free
    bool atStart;  // the nyan still hangs at its start place (between two cells on odd rows)
    std::function<bool(int row, int col)> hasBall;  // a ball in a cell of the rows in use
};

// The six neighbours of a cell in the order the search visits them: upper-right, upper-left, left,
// lower-left, lower-right, right. Cells outside the grid are included; the caller skips them.
std::vector<_Pos> searchRing(_Pos cell);

// The path from the nyan's cell to the highest free cell it can reach through free cells (the
// nearest on a tie, then the one closest to the nyan's column, then the first reached). One cell
// at the nyan's own height means it stays; empty when it has nowhere to go.
std::vector<_Pos> findFlyPath(const PathQuery& query);

// The points of a flight along `path` (cells, first the start): the nyan's own place when it is not
// on the first cell's centre, then straight runs, one point a cell, that turn only where
// `blocked(from, to)` says balls lie between two cells.
std::vector<eng::Vec2> flightPoints(const std::vector<_Pos>& path, const eng::Vec2& nyanAt,
                                    const std::function<bool(_Pos from, _Pos to)>& blocked);

// Places compared with this tolerance: actions that end on a place reach it only to rounding.
constexpr float kSamePlace = 0.5f;
inline bool samePlace(float a, float b) {
    return a - b < kSamePlace && b - a < kSamePlace;
}
inline bool samePlace(const eng::Vec2& a, const eng::Vec2& b) {
    return samePlace(a.x, b.x) && samePlace(a.y, b.y);
}

}  // namespace nyan
