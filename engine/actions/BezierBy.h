#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace eng {

// A cubic Bézier path: from where the node stands, shaped by two control points, to an end point.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// Moves the node along a cubic Bézier path whose points are offsets from the node's start.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override { return create(duration_, config_); }
    BezierBy* reverse() const override;

    // The point at t of the cubic from p0 through controls c1, c2 to p3.
    static Vec2 pointAt(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t);

protected:
    BezierConfig config_;  // as given
    Vec2 start_;
    Vec2 c1_, c2_, end_;  // offsets from start_, fixed when the action starts
};

}  // namespace eng
