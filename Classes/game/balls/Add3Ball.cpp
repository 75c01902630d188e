#include "game/balls/Add3Ball.h"
Add3Ball::Add3Ball() {
    csbPath = "res/game/ui/Animation/ball/anim53_PlusBall.csb";
}
