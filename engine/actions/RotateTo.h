#pragma once

#include "engine/actions/ActionInterval.h"

namespace eng {

// Turns the node to an angle (degrees, clockwise) the shorter way round; at the end its rotation is
// exactly that angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(duration_, end_); }
    RotateTo* reverse() const override { return nullptr; }

private:
    float end_ = 0.f;
    float start_ = 0.f;
    float diff_ = 0.f;
};

}  // namespace eng
