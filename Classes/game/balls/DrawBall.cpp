#include "game/balls/DrawBall.h"
DrawBall::DrawBall() {
    imgPath = "";
    csbPath = "res/game/ui/Animation/ball/anim60_Discolour.csb";
    clearAnimType = 1;
    dieOprate = false;
    canForceColor = true;
}
