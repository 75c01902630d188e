#include "game/balls/PropClearColorBall.h"

#include "game/balls/PropBallClear.h"
#include "utils/Audio.h"
PropClearColorBall::PropClearColorBall() {
    imgPath = "res/game/img/bubbles/prop02.png";
    clearAnimType = 5;
    shooterSelfDestroy = true;
    shooterColor = eng::Color3B(160, 0, 255);
    tailColor = eng::Color3B(160, 0, 255);
    laserColorId = 99;
    kindType = KIND_PROP_CLEAR_COLOR;
}

void PropClearColorBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
}

void PropClearColorBall::updateValue() {
    laserColorId = 99;
}

void PropClearColorBall::playClearBallAnim() {
    BaseBall::playClearBallAnim();
    Audio::getInstance()->playEffect("audio/p_Bomb");
    removeAfterClear(this);
}
