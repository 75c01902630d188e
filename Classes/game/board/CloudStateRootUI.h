#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of cloud overlays.
class CloudStateRootUI : public BaseStateRootUI {
public:
    static CloudStateRootUI* create();
};
