#pragma once

#include <functional>
#include <vector>

#include "engine/actions/CardinalSplineTo.h"

// The spline move that also turns the node to face where it is going (0 degrees facing up,
// clockwise), and tells `stepCallback` after every step.
class CardinalSplineToEx : public eng::CardinalSplineTo {
public:
    // Null when the spline cannot be made (fewer than two points).
    static CardinalSplineToEx* create(float duration, const std::vector<eng::Vec2>& points, float tension);

    void update(float t) override;

    // The rotation that faces a move from `from` to `to`, in (-180, 180].
    static float facing(const eng::Vec2& from, const eng::Vec2& to);

    std::function<void(eng::Node*)> stepCallback;
};
