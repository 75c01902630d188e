#pragma once

#include "game/balls/BaseBall.h"

// A bomb ball: cleared, it strikes the ring of balls around it. Bombs pulse out of step.
class BombBall : public BaseBall {
public:
    BombBall();
    static constexpr KindType kKind = static_cast<KindType>(3);
    void initView() override;
    void playClearBallAnim() override;
};
