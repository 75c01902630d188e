#include "game/balls/HelmBall.h"

#include "ui/base/CsbNode.h"
HelmBall::HelmBall() {
    csbPath = "res/game/ui/Animation/ball/anim125_Rudder.csb";
    clearAnimType = 1;
    dieOprate = false;
}

void HelmBall::playRotateAnim(std::function<void(eng::Node*)> onStep, std::function<void()> onFinish) {
    if (onStep) onStep(csbRoot);
    scheduleOnce(
        [this, onFinish](float) {
            if (onFinish) onFinish();
        },
        0.3f, "HelmBall::rotate");
}
