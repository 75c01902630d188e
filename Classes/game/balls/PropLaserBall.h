#pragma once

#include "game/balls/BaseBall.h"

// The laser booster's ball: fires at once along the aim, without bouncing.
class PropLaserBall : public BaseBall {
public:
    PropLaserBall();
    static constexpr KindType kKind = static_cast<KindType>(26);
    void initView() override;
    void updateValue() override;
    void playClearBallAnim() override;
};
