#include "game/balls/PropLightningBall.h"

#include "game/balls/LightningBall.h"
#include "game/balls/PropBallClear.h"
PropLightningBall::PropLightningBall() {
    imgPath = "res/game/img/bubbles/prop03.png";
    clearAnimType = 7;
    shooterSelfDestroy = true;
    supportDropClear = true;
    shooterColor = eng::Color3B(25, 155, 240);
    tailColor = eng::Color3B(35, 110, 170);
    laserColorId = 99;
    kindType = KIND_PROP_LIGHTNING;
}

void PropLightningBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
}

void PropLightningBall::updateValue() {
    laserColorId = 99;
}

void PropLightningBall::playClearBallAnim() {
    LightningBall::playSceneLightning(this, kBoltCsb);
    BaseBall::playClearBallAnim();
    removeAfterClear(this);
}
