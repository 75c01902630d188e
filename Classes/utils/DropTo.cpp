/*
 * Computes a ball's fall in closed form: init fixes the flight time, and each update derives the
 * position from the elapsed time, so frame rate adds no drift.
 */
#include "utils/DropTo.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"
#include "utils/ShooterBallTo.h"

DropTo* DropTo::create(const eng::Vec2& start, const eng::Vec2& end, float vx, float vy, float g) {
    return eng::createAutoreleased<DropTo>(start, end, vx, vy, g);
}

float DropTo::flightTime(float startY, float endY, float vy, float g) {
    if (!(g < 0.f)) return 0.f;  // without a pull downwards the ball never comes back
    // For start 0, end -225, vy 300 and g -600, the apex comes at 0.5 with height 75. The fall of
    // 300 takes 1 more, so the flight lasts 1.5.
    const float apexTime = -vy / g;
    const float apexY = startY + vy * apexTime + g * apexTime * apexTime / 2.f;
    const float fall = 2.f * (endY - apexY) / g;
    if (!(fall >= 0.f) || !std::isfinite(fall)) return 0.f;  // the end lies above the apex
    return apexTime + std::sqrt(fall);
}

bool DropTo::init(const eng::Vec2& start, const eng::Vec2& end, float vx, float vy, float g) {
    vx_ = eng::random_0_1() == 1 ? vx : -vx;
    vy_ = vy;
    g_ = g;
    start_ = start;
    T_ = flightTime(start.y, end.y, vy, g);
    // Zero is a correct time when the end is at the start height and there is no upward throw, so
    // that case is not logged.
    if (T_ == 0.f && !(g < 0.f && end.y == start.y))
        eng::log("DropTo: no fall from %.1f to %.1f at vy %.1f, g %.1f; the drop ends at once", start.y,
                 end.y, vy, g);
    return initWithDuration(T_);
}

void DropTo::update(float t) {
    const float tau = T_ * t;
    const float x = ShooterBallTo::foldBetweenWalls(start_.x + vx_ * tau, kWall);
    const float y = start_.y + vy_ * tau + g_ * tau * tau / 2.f;
    getTarget()->setPosition(x, y);
}
