#pragma once

#include "game/balls/BaseBall.h"

// A spirit ball: any hit frees it.
class SpriteBall : public BaseBall {
public:
    SpriteBall();
    static constexpr KindType kKind = static_cast<KindType>(7);
};
