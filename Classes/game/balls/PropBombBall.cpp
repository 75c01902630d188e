/*
 * Configures a prop ball with clear type 4 and adds a sound once the shared clear has started.
 */
#include "game/balls/PropBombBall.h"

#include "utils/Audio.h"

PropBombBall::PropBombBall()
    : PropBall("res/game/img/bubbles/prop01.png", 4, KIND_PROP_BOMB, eng::Color3B(255, 200, 0),
               eng::Color3B(170, 120, 35)) {}

void PropBombBall::playClearBallAnim() {
    PropBall::playClearBallAnim();
    Audio::getInstance()->playEffect("audio/p_Bomb");
}
