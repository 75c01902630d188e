#include "game/balls/ArrowBall.h"
ArrowBall::ArrowBall() {
    csbPath = "res/game/ui/Animation/ball/anim127_Arrowlaserball.csb";
    clearAnimType = 9;
    clearSound = "audio/e_arrow";
}

void ArrowBall::swictArrowState(std::function<void()> done) {
    setBallValue((ballValue + 1) % kCircumCount);
    if (done) done();
}
