#include "game/balls/BombBall.h"
BombBall::BombBall() {
    csbPath = "res/game/ui/Animation/ball/anim52_Blast.csb";
    shooterSelfDestroy = true;
    clearAnimPath = "";
}
