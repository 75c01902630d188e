#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of ice overlays.
class IceStateRootUI : public BaseStateRootUI {
public:
    static IceStateRootUI* create();
};
