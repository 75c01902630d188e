#pragma once

#include "game/balls/BaseBall.h"

// A lightning ball: cleared, it strikes every ball of its row.
class LightningBall : public BaseBall {
public:
    LightningBall();
    static constexpr KindType kKind = static_cast<KindType>(2);
};
