/*
 * Turns parent-space points into offsets at the start, so BezierBy's update can draw the curve.
 */
#include "engine/actions/BezierTo.h"

#include "engine/scene/Node.h"

namespace eng {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierTo>(duration, config);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Needs start_, which the base call has just set: from (10, 0), an end point of (110, 0)
    // becomes offset (100, 0).
    c1_ = config_.controlPoint_1 - start_;
    c2_ = config_.controlPoint_2 - start_;
    end_ = config_.endPosition - start_;
}

void BezierTo::update(float t) {
    if (!target_) return;
    if (t == 1.f) {
        target_->setPosition(config_.endPosition);  // start + (end - start) may miss it in floats
        return;
    }
    BezierBy::update(t);
}

}  // namespace eng
