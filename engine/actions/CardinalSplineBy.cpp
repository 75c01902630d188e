#include "engine/actions/CardinalSplineBy.h"

#include "engine/scene/Node.h"

namespace eng {

CardinalSplineBy* CardinalSplineBy::create(float duration, const std::vector<Vec2>& points, float tension) {
    auto* action = new CardinalSplineBy();
    return autoreleaseOrDelete(action, action->initWithDuration(duration, points, tension));
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    start_ = target->getPosition();
}

void CardinalSplineBy::updatePosition(const Vec2& position) {
    target_->setPosition(start_ + position);
}

// Backwards the path runs through the same offsets in the other order, measured from its end.
CardinalSplineBy* CardinalSplineBy::reverse() const {
    std::vector<Vec2> back;
    const Vec2 last = points_.back();
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) back.push_back(*it - last);
    return create(duration_, back, tension_);
}

}  // namespace eng
