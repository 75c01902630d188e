#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

// The fall of a dropped ball: thrown up with vy, pulled down by g, drifting sideways at vx (its
// direction drawn at random when created) and bouncing off the walls at ±325, until it reaches the
// end height after its apex. The flight time is the action's duration.
class DropTo : public eng::ActionInterval {
public:
    static constexpr float kWall = 325.f;

    static DropTo* create(const eng::Vec2& start, const eng::Vec2& end, float vx, float vy, float g);
    bool init(const eng::Vec2& start, const eng::Vec2& end, float vx, float vy, float g);

    // When a ball thrown up at vy under g is back down at end.y; 0 when it never gets there.
    static float flightTime(float startY, float endY, float vy, float g);

    void update(float t) override;

    float getVx() const { return vx_; }
    float getFlightTime() const { return T_; }

private:
    eng::Vec2 start_;
    float vx_ = 0.f;
    float vy_ = 0.f;
    float g_ = 0.f;
    float T_ = 0.f;
};
