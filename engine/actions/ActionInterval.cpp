/*
 * Keeps the clock of a timed action, which starting again rewinds to zero.
 */
#include "engine/actions/ActionInterval.h"

namespace eng {

bool ActionInterval::initWithDuration(float duration) {
    duration_ = duration > 0.f ? duration : 0.f;
    elapsed_ = 0.f;
    firstTick_ = true;
    done_ = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.f;
    firstTick_ = true;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    if (firstTick_) {
        firstTick_ = false;
    } else if (dt > 0.f) {
        elapsed_ += dt;
    }
    float t = 1.f;
    // A zero duration keeps t at 1 and finishes on the first step; with duration 1 and steps of
    // 0.5, update() gets 0, 0.5, then 1.
    if (duration_ > 0.f) t = elapsed_ / duration_;
    if (t >= 1.f) {
        t = 1.f;
        done_ = true;
    } else if (!(t > 0.f)) {
        t = 0.f;
    }
    update(t);
}

}  // namespace eng
