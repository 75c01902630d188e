/*
 * Moves a node from its position at start along a straight line, with a vertical lift added on top
 * for the hops.
 */
#include "engine/actions/JumpBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    jumps_ = jumps > 0 ? jumps : 1;
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

Vec2 JumpBy::pointAt(float t) const {
    // Each hop is the parabola 4h·f·(1 - f) over its own fraction f; the displacement runs straight.
    const float hop = std::fmod(t * static_cast<float>(jumps_), 1.f);
    // With height 50 and 2 jumps, t = 0.25 gives hop 0.5 and the full lift of 50; t = 0.5 gives
    // hop 0, a landing.
    const float lift = height_ * 4.f * hop * (1.f - hop);
    return {delta_.x * t, delta_.y * t + lift};
}

void JumpBy::update(float t) {
    if (!target_) return;
    target_->setPosition(t == 1.f ? start_ + delta_ : start_ + pointAt(t));
}

}  // namespace eng
