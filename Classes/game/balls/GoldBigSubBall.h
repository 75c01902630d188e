/*
 * Holds a satellite's link to its centre cell and switches off its own look and clearing.
 */
#pragma once

#include "game/balls/BaseBall.h"

// An invisible satellite cell of a big coin.
class GoldBigSubBall : public BaseBall {
public:
    GoldBigSubBall();
    static constexpr KindType kKind = static_cast<KindType>(21);
    virtual _Pos getCenterPos() const { return centerPos; }
    virtual void setCenterPos(_Pos p) { centerPos = p; }
    // Empty, so a value change draws nothing.
    void updateValue() override {}
    void playClearBallAnim() override {}

protected:
    _Pos centerPos;
};
