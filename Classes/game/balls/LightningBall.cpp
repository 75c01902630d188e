#include "game/balls/LightningBall.h"
LightningBall::LightningBall() {
    csbPath = "res/game/ui/Animation/ball/anim57_LightningBall.csb";
    shooterSelfDestroy = true;
    supportDropClear = true;
    clearAnimPath = "";
}
