/*
 * Carries a node round a shrinking, flattened ring whose centre glides between two points.
 * Creation fixes the path and total turn; each update derives one ring angle from the progress and
 * takes position, draw order and scale from it, so the three stay in step.
 */
#include "utils/SwirlTo.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Geometry.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"

namespace {
constexpr float kTwoPi = 2.f * eng::kPi;
}

SwirlTo* SwirlTo::create(float duration, float radius, const eng::Vec2& p0, const eng::Vec2& p1,
                         float phase) {
    return eng::createAutoreleased<SwirlTo>(duration, radius, p0, p1, phase);
}

bool SwirlTo::init(float duration, float radius, const eng::Vec2& p0, const eng::Vec2& p1, float phase) {
    if (!initWithDuration(duration)) return false;
    radius_ = radius;
    p0_ = p0;
    p1_ = p1;
    offset_ = eng::Vec2(p1.x - p0.x, p1.y - p0.y);
    duration_ = duration;
    phase_ = phase;
    turn_ = kTwoPi * eng::random_real(1.5f, 2.0f);
    return true;
}

// The ring angle in hundredths of a radian, folded so that 0 is the top of the ring (π/2) and 314
// the bottom (3π/2).
int SwirlTo::ringValue(float theta) {
    const int e = static_cast<int>(std::floor(theta * 100.f));
    const int m = e % 628;
    const int q = m % 314;
    int v = std::abs(q - 157);
    if (m >= 314) v = 314 - v;
    return v;
}

int SwirlTo::depthAt(float theta) {
    // Centred on 0: about -157 at the top, 0 at the sides and 157 at the bottom.
    return ringValue(theta) - 157;
}

float SwirlTo::scaleAt(float theta) {
    return 0.8f + 0.2f * static_cast<float>(ringValue(theta)) / 314.f;
}

void SwirlTo::update(float t) {
    const float theta = phase_ + turn_ * t;
    // The square makes the ring shrink slowly at first: 0.85 of the radius at t 0.5, 0.4 at the
    // end, which leaves the ball on a small ring around p1.
    const float rho = radius_ * (0.4f + 0.6f * (1.f - t * t));
    eng::Node* target = getTarget();
    target->setPosition(p0_.x + offset_.x * t + rho * std::cos(theta),
                        p0_.y + offset_.y * t + 0.15f * rho * std::sin(theta));
    target->setLocalZOrder(depthAt(theta));
    target->setScale(scaleAt(theta));
}
