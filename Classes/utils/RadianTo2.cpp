#include "utils/RadianTo2.h"

#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace {
using eng::kPi;
}

RadianTo2* RadianTo2::create(float duration, const eng::Vec2& centre, float angleDegrees) {
    return eng::createAutoreleased<RadianTo2>(duration, centre, angleDegrees);
}

bool RadianTo2::init(float duration, const eng::Vec2& centre, float angleDegrees) {
    if (!initWithDuration(duration)) return false;
    duration_ = duration;
    centre_ = centre;
    a1_ = (90.f - angleDegrees) / 180.f * kPi;
    return true;
}

void RadianTo2::startWithTarget(eng::Node* target) {
    ActionInterval::startWithTarget(target);
    const float ux = target->getPositionX() - centre_.x;
    const float uy = target->getPositionY() - centre_.y;
    a0_ = std::atan2(uy, ux);
    radius_ = std::sqrt(ux * ux + uy * uy);
    // The target angle and atan2 live in different ranges, so the raw difference can exceed half a
    // turn even for a short move; the ring always takes the shorter way round.
    float d = std::remainder(a1_ - a0_, 2.f * kPi);
    if (d <= -kPi) d += 2.f * kPi;
    sweep_ = d;
}

void RadianTo2::update(float t) {
    const float a = a0_ + sweep_ * t;
    getTarget()->setPosition(centre_.x + radius_ * std::cos(a), centre_.y + radius_ * std::sin(a));
}
