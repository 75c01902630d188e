#include "game/balls/ArrowBall.h"

#include "ui/base/CsbNode.h"
ArrowBall::ArrowBall() {
    csbPath = "res/game/ui/Animation/ball/anim127_Arrowlaserball.csb";
    clearAnimType = 9;
    clearSound = "audio/e_arrow";
}

void ArrowBall::swictArrowState(std::function<void()> done) {
    // The arrow alternates between left and right, or between upper-left and upper-right.
    const int v = 3 - ballValue;
    ballRotate = static_cast<float>(v) * 60.f;
    setBallValue(v);
    if (done) done();
}

void ArrowBall::updateValue() {
    ballRotate = static_cast<float>(ballValue) * 60.f;
    if (csbRoot) csbRoot->setRotation(ballRotate);
}
