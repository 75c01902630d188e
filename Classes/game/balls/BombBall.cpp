/*
 * Gives the base ball a looping layout started at a random frame, and adds a blast sound to its
 * clearing.
 */
#include "game/balls/BombBall.h"

#include "engine/platform/Random.h"
#include "ui/base/CsbNode.h"
#include "utils/Audio.h"

BombBall::BombBall() {
    csbPath = "res/game/ui/Animation/ball/anim52_Blast.csb";
    shooterSelfDestroy = true;
    clearAnimPath = "";
}

void BombBall::initView() {
    BaseBall::initView();
    // Runs after the base set-up, which may leave csbRoot null.
    if (csbRoot) csbRoot->play(eng::random_int(0, 30), true);
}

void BombBall::playClearBallAnim() {
    BaseBall::playClearBallAnim();
    Audio::getInstance()->playEffect("audio/p_Bomb");
}
