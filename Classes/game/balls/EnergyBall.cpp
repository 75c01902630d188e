#include "game/balls/EnergyBall.h"
EnergyBall::EnergyBall() {
    csbPath = "res/game/ui/Animation/ball/anim41_EnergyBall.csb";
    clearAnimType = 3;
    clearSound = "audio/p_EnergyBallBlast";
    shooterSelfDestroy = true;
    setKindType(KIND_ENERGY);
}
