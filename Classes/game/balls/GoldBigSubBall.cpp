/*
 * Hides the satellite and gives it a silent clearing set-up.
 */
#include "game/balls/GoldBigSubBall.h"
GoldBigSubBall::GoldBigSubBall() {
    clearAnimType = 1;
    clearSound = "";
    dieOprate = false;
    setVisible(false);
}
