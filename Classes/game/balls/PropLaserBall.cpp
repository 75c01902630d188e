/*
 * Configures a prop ball with clear type 6, its own sound and a one-second delay.
 */
#include "game/balls/PropLaserBall.h"

PropLaserBall::PropLaserBall()
    : PropBall("res/game/img/bubbles/prop04.png", 6, KIND_PROP_LASER, eng::Color3B(185, 0, 255),
               eng::Color3B(170, 35, 160)) {
    clearSound = "audio/p_Laser";
    supportDropClear = true;
    clearDelay = 1.0f;
}
