#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of half-colour overlays.
class ColorStateRootUI : public BaseStateRootUI {
public:
    static ColorStateRootUI* create();
};
