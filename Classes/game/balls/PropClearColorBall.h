#pragma once

#include "game/balls/BaseBall.h"

// The clear-colour booster's ball: clears every ball of the colour it touches.
class PropClearColorBall : public BaseBall {
public:
    PropClearColorBall();
    static constexpr KindType kKind = static_cast<KindType>(25);
    void initView() override;
    void updateValue() override;
    void playClearBallAnim() override;
};
