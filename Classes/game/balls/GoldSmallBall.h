#pragma once

#include "game/balls/BaseBall.h"

// A coin ball: cleared when a ball next to it is hit.
class GoldSmallBall : public BaseBall {
public:
    GoldSmallBall();
    static constexpr KindType kKind = static_cast<KindType>(19);
    void initView() override;
};
