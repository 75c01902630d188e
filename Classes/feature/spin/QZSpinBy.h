#pragma once

#include <functional>

#include "engine/actions/ActionInterval.h"

// Turns its target by an angle over a duration, telling a step callback the rotation after each
// step (the wheel's running lights follow it). Wrapped in an easing by its caller.
class QZSpinBy : public eng::ActionInterval {
public:
    static QZSpinBy* create(float duration, float angle);
    bool init(float duration, float angle);

    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

    std::function<void(float rotation)> stepCallback;

private:
    float startAngle_ = 0.f;
    float deltaAngle_ = 0.f;
    float duration_ = 0.f;
    float speed_ = 0.f;  // degrees per second, kept for the caller's information
};
