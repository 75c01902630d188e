#pragma once

#include "game/balls/BaseBall.h"

// A +3 ball: cleared or dropped, it gives the shooter three more shots.
class Add3Ball : public BaseBall {
public:
    Add3Ball();
    static constexpr KindType kKind = static_cast<KindType>(9);
};
