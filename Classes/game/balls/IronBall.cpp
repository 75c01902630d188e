/*
 * Loads its own scene, with clear type 1 and dieOprate off.
 */
#include "game/balls/IronBall.h"
IronBall::IronBall() {
    csbPath = "res/game/ui/Animation/ball/IronBall.csb";
    clearAnimType = 1;
    dieOprate = false;
}
