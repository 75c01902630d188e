#pragma once

#include <functional>

#include "game/balls/BaseBall.h"

// An arrow ball: points one way, switches every turn, and fires along its arrow.
class ArrowBall : public BaseBall {
public:
    ArrowBall();
    static constexpr KindType kKind = static_cast<KindType>(15);
    // Turns the arrow to its next direction; `done` runs when the turn is over.
    virtual void swictArrowState(std::function<void()> done);
    void updateValue() override;  // the arrow points along its value
};
