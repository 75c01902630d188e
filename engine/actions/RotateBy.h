#pragma once

#include "engine/actions/ActionInterval.h"

namespace eng {

// Turns the node by an angle (degrees, clockwise) over the duration.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(duration_, delta_); }
    RotateBy* reverse() const override { return create(duration_, -delta_); }

private:
    float delta_ = 0.f;
    float start_ = 0.f;
};

}  // namespace eng
