/*
 * Fades between the opacity the node has when the action starts and a stored end value, setting it
 * afresh on each update.
 */
#include "engine/actions/FadeTo.h"

#include "engine/scene/Node.h"

namespace eng {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float value = from_ + (static_cast<float>(to_) - from_) * t;
    value = value < 0.f ? 0.f : (value > 255.f ? 255.f : value);  // an overshooting ease passes the ends
    // The cast truncates: 255 to 0 at t = 0.5 is 127.5 and sets 127.
    target_->setOpacity(t == 1.f ? to_ : static_cast<uint8_t>(value));
}

}  // namespace eng
