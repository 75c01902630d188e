#pragma once

#include <functional>

#include "game/balls/BaseBall.h"

// A black hole: swallows a colour shot landing beside it.
class BlackHoleBall : public BaseBall {
public:
    BlackHoleBall();
    static constexpr KindType kKind = static_cast<KindType>(8);
    static constexpr float kSwallowTime = 0.25f;
    // Swallows the shot into the hole's centre, shrinking; `done` runs as it vanishes (at once for no shot).
    virtual void devour(BaseBall* shot, std::function<void()> done);
};
