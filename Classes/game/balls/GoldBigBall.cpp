/*
 * Shows the big coin's picture and recomputes its six satellite cells whenever its position is
 * set.
 */
#include "game/balls/GoldBigBall.h"

#include "game/board/BoardGeometry.h"
using board::neighbourCell;

GoldBigBall::GoldBigBall() {
    imgPath = "res/game/img/bubbles/power20.png";
    clearAnimType = 11;
    clearSound = "";
    supportDropClear = true;
}

void GoldBigBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
}

void GoldBigBall::setPos(_Pos p) {
    BaseBall::setPos(p);
    // The six satellites are the six neighbour cells.
    subPosOffsetVec.clear();
    // An off-board position leaves the list empty, so no cells of an earlier place remain.
    if (p.row < 0 || p.col < 0) return;
    for (int dir = 0; dir < kCircumCount; ++dir) subPosOffsetVec.push_back(neighbourCell(p, dir));
}
