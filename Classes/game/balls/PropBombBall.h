#pragma once

#include "game/balls/BaseBall.h"

// The bomb booster's ball: placed near the finger, it clears the ring around it.
class PropBombBall : public BaseBall {
public:
    PropBombBall();
    static constexpr KindType kKind = static_cast<KindType>(23);
    void initView() override;
    void updateValue() override;
    void playClearBallAnim() override;
};
