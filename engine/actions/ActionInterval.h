#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace eng {

// An action spread over its duration. Its first step delivers update(0) (the time before the action
// started does not count); every later step adds the frame's dt and delivers elapsed / duration, and
// the step that reaches the duration delivers exactly update(1), once, after which isDone() holds.
// The game's own timed actions derive from this and override startWithTarget and update.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval() = default;

    bool initWithDuration(float duration);  // a negative duration counts as zero

    float getElapsed() const { return elapsed_; }
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

protected:
    float elapsed_ = 0.f;
    bool firstTick_ = true;
    bool done_ = false;
};

}  // namespace eng
