/*
 * Stores a centre position for a ball without a look of its own.
 */
#pragma once

#include "game/balls/BaseBall.h"

// An invisible partner cell of a slab.
class SlabstoneSubBall : public BaseBall {
public:
    SlabstoneSubBall();
    static constexpr KindType kKind = static_cast<KindType>(17);
    virtual _Pos getCenterPos() const { return centerPos; }
    virtual void setCenterPos(_Pos p) { centerPos = p; }
    void updateValue() override {}
    // Being empty, this also keeps the base clear from running.
    void playClearBallAnim() override {}

protected:
    _Pos centerPos;
};
