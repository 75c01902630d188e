#include "game/balls/SpriteBall.h"
SpriteBall::SpriteBall() {
    csbPath = "res/game/ui/Animation/ball/SpriteBall.csb";
    clearAnimType = 1;
    supportDropClear = true;
}
