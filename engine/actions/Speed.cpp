/*
 * Scales the time handed to an inner interval action at each step. It keeps no clock of its own,
 * so the inner action decides when it is done.
 */
#include "engine/actions/Speed.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"

namespace eng {

Speed* Speed::create(ActionInterval* action, float speed) {
    return createAutoreleased<Speed>(action, speed);
}

Speed::~Speed() {
    ENG_SAFE_RELEASE(inner_);
}

bool Speed::init(ActionInterval* action, float speed) {
    if (!action) {
        log("Speed: no action to run");
        return false;
    }
    inner_ = action;
    inner_->retain();
    speed_ = speed;
    return true;
}

bool Speed::isDone() const {
    return inner_->isDone();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // At speed 2 a dt of 0.1 becomes 0.2. The factor is read at each step, so setSpeed takes
    // effect from the next one.
    inner_->step(dt * speed_);
}

Speed* Speed::clone() const {
    ActionInterval* copy = inner_->clone();
    return copy ? create(copy, speed_) : nullptr;
}

Speed* Speed::reverse() const {
    ActionInterval* back = inner_->reverse();
    // The reverse runs at the same speed.
    return back ? create(back, speed_) : nullptr;
}

}  // namespace eng
