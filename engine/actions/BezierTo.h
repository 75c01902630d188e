#pragma once

#include "engine/actions/BezierBy.h"

namespace eng {

// Moves the node along a cubic Bézier path given in its parent's space (two control points and the
// end point); it stands exactly on the end point at the end.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override { return create(duration_, config_); }
    BezierTo* reverse() const override { return nullptr; }
};

}  // namespace eng
