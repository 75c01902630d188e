#pragma once

#include "game/board/BaseStateRootUI.h"

// The board's layer of knot (rope) overlays, one layout per cell.
class KnotStateRootUI : public BaseCsbStateRootUI {
public:
    static KnotStateRootUI* create();
    KnotStateRootUI();
    ~KnotStateRootUI() override;
};
