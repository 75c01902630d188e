#pragma once

#include "game/balls/BaseBall.h"

// A +3 ball: cleared or dropped, it flies three small balls and its "+3" into the shooter, which
// gets three more shots.
class Add3Ball : public BaseBall {
public:
    Add3Ball();
    static constexpr KindType kKind = static_cast<KindType>(9);
    void playClearBallAnim() override;

private:
    bool handedOver = false;
};
