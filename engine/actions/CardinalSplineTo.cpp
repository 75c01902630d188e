/*
 * Evaluates a cardinal spline through the stored points and hands the result to the virtual
 * updatePosition(), which a subclass can override to place the node differently. pointAt() picks
 * the segment, then blends its two ends with their neighbours.
 */
#include "engine/actions/CardinalSplineTo.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

CardinalSplineTo* CardinalSplineTo::create(float duration, const std::vector<Vec2>& points, float tension) {
    auto* action = new CardinalSplineTo();
    return autoreleaseOrDelete(action, action->initWithDuration(duration, points, tension));
}

bool CardinalSplineTo::initWithDuration(float duration, const std::vector<Vec2>& points, float tension) {
    // update() reads points_.back() and pointAt() needs a segment, so shorter lists are refused
    // before any field changes.
    if (points.size() < 2) {
        log("CardinalSplineTo: a spline needs at least two points, got %zu", points.size());
        return false;
    }
    points_ = points;
    tension_ = tension;
    return ActionInterval::initWithDuration(duration);
}

void CardinalSplineTo::startWithTarget(Node* target) {
    // The node's own position is not read; the first update moves it onto the curve from wherever
    // it stood.
    ActionInterval::startWithTarget(target);
}

Vec2 CardinalSplineTo::pointAt(const std::vector<Vec2>& points, float tension, float t) {
    const size_t n = points.size();
    if (n == 0) return Vec2();
    if (n == 1) return points[0];
    const size_t segments = n - 1;
    size_t segment;
    float local;
    // Outside [0, 1] (an overshooting ease) the first or last segment's curve carries on.
    const float at = t * static_cast<float>(segments);
    if (t == 1.f) {
        segment = segments - 1;
        local = 1.f;
    } else if (at <= 0.f) {
        segment = 0;
        local = at;
    } else {
        // With 4 points, t = 0.75 gives at = 2.25: segment 2, local 0.25. Capping the segment
        // keeps points[segment + 1] in range when t exceeds 1; local then goes past 1.
        segment = static_cast<size_t>(at) < segments ? static_cast<size_t>(at) : segments - 1;
        local = at - static_cast<float>(segment);
    }
    // Segment from p1 to p2; p0 and p3 are its neighbours, repeated at the ends of the list.
    const Vec2& p0 = points[segment > 0 ? segment - 1 : 0];
    const Vec2& p1 = points[segment];
    const Vec2& p2 = points[segment + 1];
    const Vec2& p3 = points[segment + 2 < n ? segment + 2 : n - 1];
    // Scales the tangents, s * (p2 - p0) at p1: tension 0 gives 0.5, and tension 1 gives 0,
    // leaving straight lines between points. The four weights sum to 1 for any tension.
    const float s = (1.f - tension) / 2.f;
    const float t2 = local * local, t3 = t2 * local;
    const float b0 = s * (-t3 + 2.f * t2 - local);
    const float b1 = s * (-t3 + t2) + (2.f * t3 - 3.f * t2 + 1.f);
    const float b2 = s * (t3 - 2.f * t2 + local) + (-2.f * t3 + 3.f * t2);
    const float b3 = s * (t3 - t2);
    return {p0.x * b0 + p1.x * b1 + p2.x * b2 + p3.x * b3, p0.y * b0 + p1.y * b1 + p2.y * b2 + p3.y * b3};
}

void CardinalSplineTo::update(float t) {
    if (!target_) return;
    updatePosition(t == 1.f ? points_.back() : pointAt(points_, tension_, t));
}

void CardinalSplineTo::updatePosition(const Vec2& position) {
    target_->setPosition(position);
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    return create(duration_, points_, tension_);
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return create(duration_, std::vector<Vec2>(points_.rbegin(), points_.rend()), tension_);
}

}  // namespace eng
