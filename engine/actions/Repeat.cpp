/*
 * Maps overall progress to a count of rounds: update ends the rounds already passed, then gives
 * the inner action its fraction of the current one. finished_ and innerStarted_ keep the place
 * between updates.
 */
#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"

namespace eng {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return createAutoreleased<Repeat>(action, times);
}

Repeat::~Repeat() {
    ENG_SAFE_RELEASE(inner_);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        log("Repeat: no action to repeat");
        return false;
    }
    inner_ = action;
    inner_->retain();
    times_ = times;
    // With times 0 the duration is zero and update runs nothing.
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    finished_ = 0;
    ActionInterval::startWithTarget(target);
}

void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = target_;
    // The end is t == 1 exactly; past it (an overshooting ease) the last round follows the overshoot.
    const bool end = t == 1.f;
    const bool over = t > 1.f;
    const float rounds = t * static_cast<float>(times_);  // how far, counted in rounds
    auto startRound = [&] {
        if (innerStarted_) return true;
        innerStarted_ = true;
        inner_->startWithTarget(target);
        // False when the start itself changed target_; update then leaves at once.
        return target_ == target;
    };
    while (target && target_ == target && finished_ < times_) {
        // With 3 times, t = 0.7 is about 2.1 rounds: two rounds end in this loop and the inner
        // action then gets about 0.1.
        if (!end && rounds < static_cast<float>(finished_ + 1)) break;
        if (over && finished_ + 1 == times_) break;
        if (!startRound()) return;
        inner_->update(1.f);
        if (target_ != target) return;
        // Cleared before the inner stop, so a stop() of this action reached from there does not
        // stop the inner one again.
        innerStarted_ = false;
        ++finished_;
        inner_->stop();
    }
    if (!target || target_ != target || finished_ >= times_) return;
    if (!startRound()) return;
    const float local = rounds - static_cast<float>(finished_);
    inner_->update(local);
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* copy = inner_->clone();
    return copy ? create(copy, times_) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    return back ? create(back, times_) : nullptr;
}

}  // namespace eng
