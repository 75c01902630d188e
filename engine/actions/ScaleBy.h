#pragma once

#include "engine/actions/ScaleTo.h"

namespace eng {

// Multiplies the node's scale by a factor (uniform, or per axis) over the duration.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override { return create(duration_, factorX_, factorY_); }
    ScaleBy* reverse() const override;  // null for a zero factor

private:
    float factorX_ = 1.f, factorY_ = 1.f;
};

}  // namespace eng
