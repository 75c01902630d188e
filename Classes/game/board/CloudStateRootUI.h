#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of cloud overlays, one layout per cell.
class CloudStateRootUI : public BaseCsbStateRootUI {
public:
    static CloudStateRootUI* create();
    CloudStateRootUI();
    ~CloudStateRootUI() override;
};
