/*
 * Recolours the balls around a force ball just before its own clearing plays. playClearBallAnim
 * gathers the cells with aroundPosVec, draws a single colour with pickColour and passes both to
 * the board.
 */
#include "game/balls/ForceBall.h"

#include "data/GameData.h"
#include "engine/platform/Random.h"
#include "game/board/BallKindMgr.h"
#include "game/board/BoardGeometry.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayViews.h"
#include "ui/base/GameHub.h"

ForceBall::ForceBall() {
    imgPath = "res/game/img/bubbles/power12.png";
    clearAnimType = 2;
}

void ForceBall::initView() {
    BaseBall::initView();  // a picture only: the force ball has no layout
    applyPicture(imgPath);
}

std::vector<_Pos> ForceBall::aroundPosVec(_Pos centre, int radius) {
    std::vector<_Pos> cells;
    if (radius < 1) return cells;
    // Columns in half steps: a cell of an odd row sits half a column to the right.
    static constexpr float kSteps[6][2] = {{0.5f, 1},   {1.f, 0},  {0.5f, -1},
                                           {-0.5f, -1}, {-1.f, 0}, {-0.5f, 1}};
    // The walk starts at the left end. For row 4, column 5, radius 1, it starts at x = 4 and
    // visits columns 4 and 5 of row 5, column 6 of row 4, columns 5 and 4 of row 3, then column 4
    // of row 4.
    float x = static_cast<float>(centre.col) + 0.5f * static_cast<float>(centre.row & 1) -
              static_cast<float>(radius);
    int row = centre.row;
    for (const auto& step : kSteps)
        for (int i = 0; i < radius; ++i) {
            x += step[0];
            row += static_cast<int>(step[1]);
            // Checked before the cast, which would turn -0.5 into column 0.
            if (x < 0.f) continue;
            const int col = static_cast<int>(x);
            if (board::inGrid(row, col)) cells.emplace_back(row, col);
        }
    return cells;
}

int ForceBall::pickColour() {
    std::vector<int> colours;
    if (BoardShooter* shooter = PlayViews::get()->getShooterView())
        for (BaseBall* b : shooter->getBallVec()) {
            if (!b || b->getKindType() != KIND_COLOR) continue;
            colours.push_back(b->getBallValue());
            if (b->getColorState() > 0) colours.push_back(b->getColorState());
        }
    if (colours.empty()) colours = BallKindMgr::getInstance()->getGameBoardAllColors(true);
    if (colours.empty()) return eng::random_int(1, 7);
    // Repeats weigh the draw: from 3, 3 and 5, colour 3 comes up two times in three.
    return colours[static_cast<size_t>(eng::random_int(0, static_cast<int>(colours.size()) - 1))];
}

void ForceBall::playClearBallAnim() {
    if (GameBoard* board = GameHub::get()->getGameBoard()) {
        // Up to 12 outer and 6 inner cells; the centre is left out.
        std::vector<_Pos> cells = aroundPosVec(pos, 2);
        const std::vector<_Pos> inner = aroundPosVec(pos, 1);
        cells.insert(cells.end(), inner.begin(), inner.end());
        board->forceColorBalls(cells, pickColour());
    }
    BaseBall::playClearBallAnim();
}
