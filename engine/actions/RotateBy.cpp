/*
 * Turns a node by a fixed angle from the rotation it has at the start.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace eng {

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // Worked out from start_ each time, so rounding errors don't add up: 30 turned by 90 is 75 at
    // t = 0.5.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

}  // namespace eng
