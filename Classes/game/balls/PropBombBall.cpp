#include "game/balls/PropBombBall.h"

#include "game/balls/PropBallClear.h"
#include "utils/Audio.h"
PropBombBall::PropBombBall() {
    imgPath = "res/game/img/bubbles/prop01.png";
    clearAnimType = 4;
    shooterSelfDestroy = true;
    shooterColor = eng::Color3B(255, 200, 0);
    tailColor = eng::Color3B(170, 120, 35);
    laserColorId = 99;
    kindType = KIND_PROP_BOMB;
}

void PropBombBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
}

void PropBombBall::updateValue() {
    laserColorId = 99;
}

void PropBombBall::playClearBallAnim() {
    BaseBall::playClearBallAnim();
    Audio::getInstance()->playEffect("audio/p_Bomb");
    removeAfterClear(this);
}
