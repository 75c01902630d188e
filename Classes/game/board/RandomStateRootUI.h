#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of random-colour overlays.
class RandomStateRootUI : public BaseStateRootUI {
public:
    static RandomStateRootUI* create();
};
