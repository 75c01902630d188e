#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace eng {

// An action that does its work at once: its first step delivers update(1) and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }

protected:
    ActionInstant() = default;

    bool done_ = false;
};

}  // namespace eng
