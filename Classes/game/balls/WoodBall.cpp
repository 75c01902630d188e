/*
 * Picks the timeline frame from the ball's value and plays a hit animation on clearing.
 */
#include "game/balls/WoodBall.h"

#include "ui/base/CsbNode.h"

WoodBall::WoodBall() {
    csbPath = "res/game/ui/Animation/ball/anim64_Power02.csb";
}

void WoodBall::initView() {
    BaseBall::initView();
    updateValue();
}

void WoodBall::updateValue() {
    if (!csbRoot) return;
    // Other values, such as 0, keep the frame already shown.
    if (ballValue == 2)
        csbRoot->gotoFrame(kWholeFrame);
    else if (ballValue == 1)
        csbRoot->gotoFrame(kCrackedFrame);
}

void WoodBall::playClearBallAnim() {
    if (csbRoot) csbRoot->play("hit2", false);
    BaseBall::playClearBallAnim();
}
