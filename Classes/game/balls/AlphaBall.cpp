/*
 * Presets the clip, clear effect and sound before initView() builds the look.
 */
#include "game/balls/AlphaBall.h"
AlphaBall::AlphaBall() {
    csbPath = "res/game/ui/Animation/ball/anim59_AirBallBlast.csb";
    clearAnimType = 1;
    clearSound = "audio/p_AirBubble";
}
