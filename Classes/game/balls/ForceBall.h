#pragma once

#include "game/balls/BaseBall.h"

// A force ball: cleared, it turns balls around it into the shooter's colours.
class ForceBall : public BaseBall {
public:
    ForceBall();
    static constexpr KindType kKind = static_cast<KindType>(14);
    void initView() override;
};
