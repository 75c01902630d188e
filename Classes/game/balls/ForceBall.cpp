#include "game/balls/ForceBall.h"
ForceBall::ForceBall() {
    imgPath = "res/game/img/bubbles/power12.png";
    clearAnimType = 2;
}

void ForceBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
}
