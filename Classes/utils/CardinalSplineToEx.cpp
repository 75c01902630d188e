/*
 * Moves a node along a spline and turns it to match the change in position made by each step.
 */
#include "utils/CardinalSplineToEx.h"

#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace {
using eng::kPi;
}

CardinalSplineToEx* CardinalSplineToEx::create(float duration, const std::vector<eng::Vec2>& points,
                                               float tension) {
    auto* action = new CardinalSplineToEx();
    return eng::autoreleaseOrDelete(action, action->initWithDuration(duration, points, tension));
}

float CardinalSplineToEx::facing(const eng::Vec2& from, const eng::Vec2& to) {
    const float heading = std::atan2(to.y - from.y, to.x - from.x);
    // The heading runs counterclockwise from the right, the rotation clockwise from up, hence 90
    // minus heading. Right (0) gives 90; down-left (-135) gives 225, which is brought back to
    // -135.
    float rotation = (kPi / 2.f - heading) / kPi * 180.f;
    if (rotation < -180.f) rotation += 360.f;
    if (rotation > 180.f) rotation -= 360.f;
    return rotation;
}

void CardinalSplineToEx::update(float t) {
    eng::Node* target = getTarget();
    // This must be read before the base class moves the node, or there is no step to measure.
    const eng::Vec2 before = target->getPosition();
    CardinalSplineTo::update(t);
    const eng::Vec2 after = target->getPosition();
    // A step that does not move the node gives no direction; it keeps the way it faces.
    if (after.x != before.x || after.y != before.y) target->setRotation(facing(before, after));
    if (stepCallback) stepCallback(target);
}
