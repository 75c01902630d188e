#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of ice overlays, one layout per cell.
class IceStateRootUI : public BaseCsbStateRootUI {
public:
    static IceStateRootUI* create();
    IceStateRootUI();
    ~IceStateRootUI() override;
};
