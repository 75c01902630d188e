#pragma once

#include <functional>

#include "game/balls/BaseBall.h"

// An arrow ball: points one way, switches every turn, and fires along its arrow when destroyed.
class ArrowBall : public BaseBall {
public:
    ArrowBall();
    static constexpr KindType kKind = static_cast<KindType>(15);
    static constexpr float kTurnTime = 0.1f;

    // The direction after a turn end: left and right swap, upper-left and upper-right swap (and
    // the two lower ones, which no level uses).
    static int flippedValue(int value);
    // Turns the arrow to its next direction; `done` runs when the turn is over.
    virtual void swictArrowState(std::function<void()> done);
    void updateValue() override;  // the arrow points along its value
    void onBallDestroy() override;
};
