#pragma once

#include "game/balls/ColorBall.h"

// A colourless ball that takes the colour of a cleared neighbour.
class DrawBall : public ColorBall {
public:
    DrawBall();
    static constexpr KindType kKind = static_cast<KindType>(12);
};
