/*
 * Sets the target's rotation to its starting angle plus the eased fraction of the turn, then
 * reports it.
 */
#include "feature/spin/QZSpinBy.h"

#include "engine/scene/Node.h"

QZSpinBy* QZSpinBy::create(float duration, float angle) {
    return eng::createAutoreleased<QZSpinBy>(duration, angle);
}

bool QZSpinBy::init(float duration, float angle) {
    duration_ = duration;
    deltaAngle_ = angle;
    // A zero duration gives speed 0 instead of a division by zero.
    speed_ = duration > 0.f ? angle / duration : 0.f;
    return initWithDuration(duration);
}

void QZSpinBy::startWithTarget(eng::Node* target) {
    ActionInterval::startWithTarget(target);
    startAngle_ = target->getRotation();
}

void QZSpinBy::update(float t) {
    if (!target_) return;
    target_->setRotation(startAngle_ + deltaAngle_ * t);
    if (stepCallback) stepCallback(target_->getRotation());
}
