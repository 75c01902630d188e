#pragma once

#include "game/balls/BaseBall.h"

// A wooden ball that takes as many hits as its value says.
class WoodBall : public BaseBall {
public:
    WoodBall();
    static constexpr KindType kKind = static_cast<KindType>(4);
};
