#pragma once

#include "game/balls/PropBall.h"

// The laser booster's ball: fires at once along the aim, without bouncing.
class PropLaserBall : public PropBall {
public:
    PropLaserBall();
    static constexpr KindType kKind = static_cast<KindType>(26);
};
