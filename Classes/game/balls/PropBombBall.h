#pragma once

#include "game/balls/PropBall.h"

// The bomb booster's ball: placed near the finger, it clears the ring around it.
class PropBombBall : public PropBall {
public:
    PropBombBall();
    static constexpr KindType kKind = static_cast<KindType>(23);
    void playClearBallAnim() override;
};
