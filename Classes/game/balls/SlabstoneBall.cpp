#include "game/balls/SlabstoneBall.h"

#include "engine/scene/Sprite.h"
#include "game/board/BoardGeometry.h"
using board::neighbourCell;

SlabstoneBall::SlabstoneBall() {
    imgPath = "res/game/img/bubbles/power13.png";
    clearAnimType = 1;
    dieOprate = false;
    invincible = true;
}

void SlabstoneBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
}

void SlabstoneBall::updateValue() {
    if (ballSprite) ballSprite->setRotation(static_cast<float>(ballValue) * 60.f);
}

void SlabstoneBall::setPos(_Pos p) {
    BaseBall::setPos(p);
    // The two partners lie in the direction of the slab's value and in the opposite one.
    subPosOffsetVec.clear();
    if (p.row < 0 || p.col < 0) return;
    const int d = ((ballValue % kCircumCount) + kCircumCount) % kCircumCount;
    for (int dir : {d, (d + 3) % kCircumCount}) subPosOffsetVec.push_back(neighbourCell(p, dir));
}
