#pragma once

#include "game/balls/BaseBall.h"

// An air bubble: shots pass through it and burst it.
class AlphaBall : public BaseBall {
public:
    AlphaBall();
    static constexpr KindType kKind = static_cast<KindType>(11);
};
