#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of shield overlays, one layout per cell.
class DefStateRootUI : public BaseCsbStateRootUI {
public:
    static DefStateRootUI* create();
    DefStateRootUI();
    ~DefStateRootUI() override;
};
