#pragma once

#include "game/balls/BaseBall.h"

// The lightning booster's ball: clears the row it lands in.
class PropLightningBall : public BaseBall {
public:
    PropLightningBall();
    static constexpr KindType kKind = static_cast<KindType>(24);
    void initView() override;
    void updateValue() override;
};
