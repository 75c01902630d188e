#pragma once

#include "engine/actions/FadeTo.h"

namespace eng {

// Fades the node out to opacity 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }

    FadeOut* clone() const override { return create(duration_); }
    FadeTo* reverse() const override;  // a FadeIn
};

}  // namespace eng
