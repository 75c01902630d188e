/*
 * Loads its own scene, with clear type 1 and dieOprate off.
 */
#include "game/balls/StoneBall.h"
StoneBall::StoneBall() {
    csbPath = "res/game/ui/Animation/ball/StoneBall.csb";
    clearAnimType = 1;
    dieOprate = false;
}
