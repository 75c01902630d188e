#pragma once

#include "engine/actions/FadeTo.h"

namespace eng {

// Fades the node in to full opacity (255).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }

    FadeIn* clone() const override { return create(duration_); }
    FadeTo* reverse() const override;  // a FadeOut
};

}  // namespace eng
