/*
 * Passes each step's time straight to the inner action rather than using progress of its own. When
 * the inner action is done, it is stopped, started again and stepped by the leftover time.
 */
#include "engine/actions/RepeatForever.h"

#include <cmath>

#include "engine/base/Log.h"

namespace eng {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

RepeatForever::~RepeatForever() {
    ENG_SAFE_RELEASE(inner_);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: no action to repeat");
        return false;
    }
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    inner_->step(dt);
    // The inner step may stop this action; target_ then differs from the saved pointer and no new
    // round starts.
    if (!target || target_ != target || !inner_->isDone()) return;
    // A frame longer than several rounds starts one new round only, at the right point of it.
    const float d = inner_->getDuration();
    float over = inner_->getElapsed() - d;
    // With d = 2 and 7 seconds elapsed, over is 5 and becomes 1. A zero d skips fmod, which would
    // give NaN.
    if (d > 0.f && over > d) over = std::fmod(over, d);
    inner_->stop();
    inner_->startWithTarget(target);
    if (target_ != target) return;
    inner_->step(0.f);  // the round's first tick, at t = 0
    if (over > 0.f && target_ == target) inner_->step(over);
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* copy = inner_->clone();
    return copy ? create(copy) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    // Null when the inner action has no reverse, as with a MoveTo.
    ActionInterval* back = inner_->reverse();
    return back ? create(back) : nullptr;
}

}  // namespace eng
