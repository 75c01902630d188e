#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

// Moves a node along a circle around a centre, keeping its distance, to the polar position at an
// angle given in degrees clockwise from straight up, turning the shorter way.
class RadianTo2 : public eng::ActionInterval {
public:
    static RadianTo2* create(float duration, const eng::Vec2& centre, float angleDegrees);
    bool init(float duration, const eng::Vec2& centre, float angleDegrees);

    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

    float getSweep() const { return sweep_; }  // radians, counter-clockwise positive

private:
    eng::Vec2 centre_;
    float a1_ = 0.f;
    float duration_ = 0.f;
    float radius_ = 0.f;
    float a0_ = 0.f;
    float sweep_ = 0.f;
};
