#include "game/balls/PropLaserBall.h"

#include "game/balls/PropBallClear.h"
PropLaserBall::PropLaserBall() {
    imgPath = "res/game/img/bubbles/prop04.png";
    clearAnimType = 6;
    clearSound = "audio/p_Laser";
    shooterSelfDestroy = true;
    supportDropClear = true;
    shooterColor = eng::Color3B(185, 0, 255);
    tailColor = eng::Color3B(170, 35, 160);
    laserColorId = 99;
    clearDelay = 1.0f;
    kindType = KIND_PROP_LASER;
}

void PropLaserBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
}

void PropLaserBall::updateValue() {
    laserColorId = 99;
}

void PropLaserBall::playClearBallAnim() {
    BaseBall::playClearBallAnim();
    removeAfterClear(this);
}
