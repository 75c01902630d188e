/*
 * Hides itself and is invincible, with clear type 1 set.
 */
#include "game/balls/SlabstoneSubBall.h"
SlabstoneSubBall::SlabstoneSubBall() {
    clearAnimType = 1;
    dieOprate = false;
    invincible = true;
    setVisible(false);
}
