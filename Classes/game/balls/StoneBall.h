#pragma once

#include "game/balls/BaseBall.h"

// A stone ball: no hit clears it; it only falls.
class StoneBall : public BaseBall {
public:
    StoneBall();
    static constexpr KindType kKind = static_cast<KindType>(5);
};
