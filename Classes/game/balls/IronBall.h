#pragma once

#include "game/balls/BaseBall.h"

// An iron ball: no hit clears it, and a shot touching it loses a life.
class IronBall : public BaseBall {
public:
    IronBall();
    static constexpr KindType kKind = static_cast<KindType>(6);
};
