#pragma once

#include "engine/scene/Node.h"

// The board's pool of whole layout effects, kept by layout path; the effects come with the
// boosters and special balls.
class EffectUI : public eng::Node {
public:
    static EffectUI* create();
};
