#pragma once

#include "game/balls/BaseBall.h"

// The energy ball the full energy slot hands the shooter: it strikes two rings around its landing,
// and a leftover one bursts with its own blast for the win bonus.
class EnergyBall : public BaseBall {
public:
    EnergyBall();
    static constexpr KindType kKind = static_cast<KindType>(10);
    static constexpr const char* kSettleCsb = "res/game/ui/Animation/ball/anim80_EnergyBlast.csb";
    using BaseBall::playSettleAnim;  // the settle step stays the base's
    void playSettleAnim() override;
};
