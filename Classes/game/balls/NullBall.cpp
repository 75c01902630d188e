/*
 * Shows one picture and fades it to opacity 60 once applied.
 */
#include "game/balls/NullBall.h"

#include "engine/scene/Sprite.h"
NullBall::NullBall() {
    imgPath = "res/game/img/bubbles/bub_ran_c.png";
}

void NullBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
    if (ballSprite) ballSprite->setOpacity(60);
}
