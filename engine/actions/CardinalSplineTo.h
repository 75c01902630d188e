#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace eng {

// Moves the node through a list of points (in its parent's space) along a cardinal spline: a smooth
// curve through every point, tighter as the tension goes from 0 towards 1. The time is shared
// evenly between the segments; the node starts on the first point and ends exactly on the last.
// Subclasses may override update(t) and call this one to move the node.
class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, const std::vector<Vec2>& points, float tension);
    // Fails (false) for fewer than two points.
    bool initWithDuration(float duration, const std::vector<Vec2>& points, float tension);

    const std::vector<Vec2>& getPoints() const { return points_; }
    float getTension() const { return tension_; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;

    // The point at t in [0, 1] of the spline through `points` (at least two).
    static Vec2 pointAt(const std::vector<Vec2>& points, float tension, float t);

protected:
    virtual void updatePosition(const Vec2& position);  // where the spline puts the node at t

    std::vector<Vec2> points_;
    float tension_ = 0.f;
};

}  // namespace eng
