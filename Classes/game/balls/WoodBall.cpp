#include "game/balls/WoodBall.h"
WoodBall::WoodBall() {
    csbPath = "res/game/ui/Animation/ball/anim64_Power02.csb";
}
