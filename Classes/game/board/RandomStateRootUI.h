#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of random-colour overlays, one layout per cell.
class RandomStateRootUI : public BaseCsbStateRootUI {
public:
    static RandomStateRootUI* create();
    RandomStateRootUI();
    ~RandomStateRootUI() override;
};
