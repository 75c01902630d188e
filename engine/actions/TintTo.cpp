/*
 * Blends from the colour read at start to a fixed goal, recomputing from those two endpoints on
 * each update instead of from the node's current colour.
 */
#include "engine/actions/TintTo.h"

#include "engine/scene/Node.h"

namespace eng {

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

bool TintTo::init(float duration, const Color3B& color) {
    to_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // Sets the exact goal at the end, so rounding plus the truncating cast cannot leave a channel
    // one short.
    if (t == 1.f) {
        target_->setColor(to_);
        return;
    }
    auto mix = [t](uint8_t a, uint8_t b) {
        float v = a + (static_cast<float>(b) - a) * t;
        return static_cast<uint8_t>(v < 0.f ? 0.f : (v > 255.f ? 255.f : v));
    };
    target_->setColor(Color3B(mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)));
}

}  // namespace eng
