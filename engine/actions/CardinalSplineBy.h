#pragma once

#include "engine/actions/CardinalSplineTo.h"

namespace eng {

// A cardinal-spline move whose points are offsets from where the node stands when it starts.
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, const std::vector<Vec2>& points, float tension);

    void startWithTarget(Node* target) override;
    CardinalSplineBy* clone() const override { return create(duration_, points_, tension_); }
    CardinalSplineBy* reverse() const override;

protected:
    void updatePosition(const Vec2& position) override;

private:
    Vec2 start_;
};

}  // namespace eng
