#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

// A ball spiralling into a black hole: it turns one and a half to two times (drawn when the action
// is made) on a flattened ring that shrinks from r to 0.4 r while its centre slides from p0 to p1,
// going behind (smaller, lower depth) at the top of the ring and in front at the bottom.
class SwirlTo : public eng::ActionInterval {
public:
    static SwirlTo* create(float duration, float radius, const eng::Vec2& p0, const eng::Vec2& p1,
                           float phase);
    bool init(float duration, float radius, const eng::Vec2& p0, const eng::Vec2& p1, float phase);

    void update(float t) override;

    // Depth and scale of a ball at ring angle theta.
    static int depthAt(float theta);
    static float scaleAt(float theta);
    float getTotalTurn() const { return turn_; }

private:
    static int ringValue(float theta);

    float radius_ = 0.f;
    eng::Vec2 p0_, p1_, offset_;
    float duration_ = 0.f;
    float phase_ = 0.f;
    float turn_ = 0.f;
};
