#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "game/balls/BallTypes.h"

// The board's hexagonal grid as plain numbers: cell centres in ball-layer space, row widths, the
// neighbour tables and ring walks, and the rows the board keeps on screen. The board, its aim
// prediction, the level probe and the editor all read the grid through these.
namespace board {

constexpr float kBallRadius = 32.5f;
constexpr float kColPitch = 65.f;
constexpr float kRowPitch = 56.29165f;  // 65 × √3 / 2
constexpr float kHalfWallSpan = 325.f;  // ball centres travel between x = ±325
constexpr float kWallSpan = 650.f;
constexpr int kMaxRows = 300;
constexpr int kMaxCols = 11;
constexpr float kAnchorLineY = 642.7499f;  // board y the row below the lowest row scrolls to

inline int rowWidth(int row) {
    return 11 - (row & 1);
}
// The cell is inside the 300 × 11 grid (columns by its row's width).
inline bool inGrid(int row, int col) {
    return row >= 0 && row < kMaxRows && col >= 0 && col < rowWidth(row);
}
inline bool inGrid(_Pos p) {
    return inGrid(p.row, p.col);
}

inline float cellX(int row, int col) {
    return ((row & 1) ? -9.f : -10.f) * kBallRadius + kColPitch * static_cast<float>(col);
}
inline float cellY(int row) {
    return -kRowPitch * static_cast<float>(row);
}
inline eng::Vec2 cellCentre(int row, int col) {
    return eng::Vec2(cellX(row, col), cellY(row));
}

// CircumDir row offsets, and column offsets by row parity.
inline constexpr int kCircumRow[kCircumCount] = {0, -1, -1, 0, 1, 1};
inline constexpr int kCircumColEven[kCircumCount] = {-1, -1, 0, 1, 0, -1};
inline constexpr int kCircumColOdd[kCircumCount] = {-1, 0, 1, 1, 1, 0};

// The neighbour of a cell in a CircumDir direction (unchecked: it may lie outside the grid).
// Inline: linking a board's balls asks it six times a ball.
inline _Pos neighbourCell(_Pos p, int dir) {
    if (dir < 0 || dir >= kCircumCount) return p;
    const int dc = (p.row & 1) ? kCircumColOdd[dir] : kCircumColEven[dir];
    return _Pos(p.row + kCircumRow[dir], p.col + dc);
}

// The six neighbour offsets (Δrow, Δcolumn) in landing-direction order: upper-left, left,
// lower-left, lower-right, right, upper-right.
_Pos areaPosOffset(int row, int dir);

// The ring of cells at hex distance `radius` around the centre, counter-clockwise on screen from
// one step up-left of the cell `radius` columns to the right; unchecked. Empty for a negative
// radius, the centre alone for 0.
std::vector<_Pos> ringCells(_Pos centre, int radius);

// The rows the board keeps between row 0 and the anchor line, and where the ball layer starts.
struct FillRows {
    int fillRows = 7;
    int fillRowsNyan = 4;
    int loadStartY = 1036;
};
FillRows computeFillRows(float windowHeight, float safeTop, float safeBottom, bool nyan);

// The ball layer's y that puts row `rows` (the empty row below the lowest one) on the anchor line.
inline float mapPositionForRows(int rows) {
    return kAnchorLineY + static_cast<float>(rows) * kRowPitch;
}

}  // namespace board
