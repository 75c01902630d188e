/*
 * Configures a prop ball with clear type 7; its clear places the bolt first, while the ball still
 * has its position.
 */
#include "game/balls/PropLightningBall.h"

#include "game/balls/LightningBall.h"

PropLightningBall::PropLightningBall()
    : PropBall("res/game/img/bubbles/prop03.png", 7, KIND_PROP_LIGHTNING, eng::Color3B(25, 155, 240),
               eng::Color3B(35, 110, 170)) {
    supportDropClear = true;
}

void PropLightningBall::playClearBallAnim() {
    LightningBall::playSceneLightning(this, kBoltCsb);
    PropBall::playClearBallAnim();
}
