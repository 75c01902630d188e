#pragma once

#include "game/balls/PropBall.h"

// The clear-colour booster's ball: clears every ball of the colour it touches.
class PropClearColorBall : public PropBall {
public:
    PropClearColorBall();
    static constexpr KindType kKind = static_cast<KindType>(25);
};
