#include "game/board/BoardGeometry.h"

#include <cmath>

namespace board {

namespace {
constexpr int kAreaEven[kCircumCount][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}};
constexpr int kAreaOdd[kCircumCount][2] = {{-1, 0}, {0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

// Ring walk steps as (column change, row change) in half-column units.
constexpr float kRingStep[kCircumCount][2] = {{-0.5f, -1.f}, {-1.f, 0.f}, {-0.5f, 1.f},
                                              {0.5f, 1.f},   {1.f, 0.f},  {0.5f, -1.f}};
}  // namespace

_Pos areaPosOffset(int row, int dir) {
    if (dir < 0 || dir >= kCircumCount) return _Pos(0, 0);
    const auto& t = (row & 1) ? kAreaOdd : kAreaEven;
    return _Pos(t[dir][0], t[dir][1]);
}

std::vector<_Pos> ringCells(_Pos centre, int radius) {
    std::vector<_Pos> cells;
    if (radius < 0) return cells;
    if (radius == 0) {
        cells.push_back(centre);
        return cells;
    }
    cells.reserve(static_cast<size_t>(6 * radius));
    // Half-column units are exact in binary, so the sums below carry no rounding.
    float x = static_cast<float>(radius) + ((centre.row & 1) ? 0.5f : 0.f);
    float y = 0.f;
    for (const auto& step : kRingStep) {
        for (int i = 0; i < radius; ++i) {
            x += step[0];
            y += step[1];
            float col = static_cast<float>(centre.col) + x;
            if (col != std::floor(col)) col -= 0.5f;
            cells.emplace_back(centre.row + static_cast<int>(y), static_cast<int>(std::floor(col)));
        }
    }
    return cells;
}

FillRows computeFillRows(float windowHeight, float safeTop, float safeBottom, bool nyan) {
    FillRows f;
    float u = windowHeight - safeTop - safeBottom - (nyan ? 1236.8541f : 1265.0f);
    // Negative values go to the nearest whole row, positive ones are truncated.
    if (u < 0.f) u -= 28.145824f;
    const int v = static_cast<int>(u / kRowPitch);
    f.fillRows = v + 7;
    f.fillRowsNyan = v + 4;
    f.loadStartY = static_cast<int>(kAnchorLineY + static_cast<float>(nyan ? v + 4 : v + 7) * kRowPitch);
    return f;
}

}  // namespace board
