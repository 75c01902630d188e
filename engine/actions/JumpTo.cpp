/*
 * Reuses JumpBy for a fixed end point by working out the displacement when the action starts.
 */
#include "engine/actions/JumpTo.h"

#include "engine/scene/Node.h"

namespace eng {

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    // The zero displacement only holds the place until startWithTarget.
    return JumpBy::init(duration, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs start_, which the base call has just read.
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    if (!target_) return;
    target_->setPosition(t == 1.f ? end_ : start_ + pointAt(t));
}

}  // namespace eng
