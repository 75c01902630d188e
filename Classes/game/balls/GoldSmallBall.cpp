/*
 * Shows a coin picture and sets a coin sound and clearing by drop.
 */
#include "game/balls/GoldSmallBall.h"
GoldSmallBall::GoldSmallBall() {
    imgPath = "res/game/img/bubbles/power19.png";
    clearAnimType = 10;
    clearSound = "audio/p_Coin";
    supportDropClear = true;
}

void GoldSmallBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
}
