/*
 * Moves a node along a cubic curve of offsets added to the position read at the start. config_
 * stays as given for clone() and reverse(), while startWithTarget() fills the working offsets that
 * update() uses.
 */
#include "engine/actions/BezierBy.h"

#include "engine/scene/Node.h"

namespace eng {

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    c1_ = config_.controlPoint_1;
    c2_ = config_.controlPoint_2;
    end_ = config_.endPosition;
}

Vec2 BezierBy::pointAt(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t) {
    const float u = 1.f - t;
    // The four weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    const float a = u * u * u, b = 3.f * u * u * t, c = 3.f * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

void BezierBy::update(float t) {
    if (!target_) return;
    target_->setPosition(start_ + (t == 1.f ? end_ : pointAt(Vec2(), c1_, c2_, end_, t)));
}

// Backwards: from the end to the start through the same controls, in the other order.
BezierBy* BezierBy::reverse() const {
    // Offsets are re-based on the old end: end (100, 0) with controls (20, 50), (80, 50) becomes
    // end (-100, 0) with (-20, 50), (-80, 50).
    BezierConfig back;
    back.endPosition = -config_.endPosition;
    back.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
    back.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
    return create(duration_, back);
}

}  // namespace eng
