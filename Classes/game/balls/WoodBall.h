#pragma once

#include "game/balls/BaseBall.h"

// A wooden ball that takes as many hits as its value says: whole at 2, cracked at 1.
class WoodBall : public BaseBall {
public:
    WoodBall();
    static constexpr KindType kKind = static_cast<KindType>(4);
    static constexpr int kWholeFrame = 0;
    static constexpr int kCrackedFrame = 32;

    void initView() override;
    void updateValue() override;  // the look follows the hits left
    void playClearBallAnim() override;
};
