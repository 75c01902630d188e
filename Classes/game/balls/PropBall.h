#pragma once

#include "game/balls/BaseBall.h"

// What every booster ball shares: it is shot, never sits in the grid, has no colour (laser id 99),
// shows its one picture, destroys itself on landing and leaves the board once its clear has run.
class PropBall : public BaseBall {
public:
    void initView() override;           // the booster's picture
    void updateValue() override;        // stays without a colour
    void playClearBallAnim() override;  // the ball's clear, then it leaves the board for good

protected:
    PropBall(const char* picture, int clearAnim, KindType ballKind, eng::Color3B shooter, eng::Color3B tail);
};
