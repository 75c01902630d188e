#pragma once

#include <vector>

#include "game/balls/BaseBall.h"

// A force ball: cleared, it turns the balls of the two rings around it into one colour, drawn
// from the colours waiting in the shooter (else those on the board).
class ForceBall : public BaseBall {
public:
    ForceBall();
    static constexpr KindType kKind = static_cast<KindType>(14);
    void initView() override;
    void playClearBallAnim() override;

    // The cells of the ring of the radius around a cell, walked from its left end over its six
    // sides, only those inside the grid.
    static std::vector<_Pos> aroundPosVec(_Pos centre, int radius);
    // The colour the rings take: one of the shooter's colour ids (repeats count), else one of the
    // board's, else one of the seven.
    static int pickColour();
};
