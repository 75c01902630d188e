#pragma once

#include "game/balls/BaseBall.h"

// The energy ball the full energy slot hands the shooter: it strikes two rings around its landing.
class EnergyBall : public BaseBall {
public:
    EnergyBall();
    static constexpr KindType kKind = static_cast<KindType>(10);
};
