#pragma once

#include "engine/actions/Action.h"

namespace eng {

// An action that lasts a known time (zero for instant ones); what sequences, spawns and repeats combine.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;

    float duration_ = 0.f;
};

}  // namespace eng
