#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of knot (rope) overlays.
class KnotStateRootUI : public BaseStateRootUI {
public:
    static KnotStateRootUI* create();
};
