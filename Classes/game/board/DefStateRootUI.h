#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of shield overlays.
class DefStateRootUI : public BaseStateRootUI {
public:
    static DefStateRootUI* create();
};
