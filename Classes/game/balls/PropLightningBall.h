#pragma once

#include "game/balls/PropBall.h"

// The lightning booster's ball: clears the row it lands in.
class PropLightningBall : public PropBall {
public:
    PropLightningBall();
    static constexpr KindType kKind = static_cast<KindType>(24);
    static constexpr const char* kBoltCsb = "res/game/ui/Animation/ball/anim103_PropLightning_2.csb";
    void playClearBallAnim() override;
};
