#pragma once

#include <functional>

#include "game/balls/BaseBall.h"

// A black hole: swallows a colour shot landing beside it.
class BlackHoleBall : public BaseBall {
public:
    BlackHoleBall();
    static constexpr KindType kKind = static_cast<KindType>(8);
    // Swallows the shot; `done` runs when it is gone. The look of the swallow comes with the kind's own
    // animations.
    virtual void devour(BaseBall* shot, std::function<void()> done);
};
