/*
 * Default behaviour for actions: starting records the node twice, stopping clears only target_,
 * stepping does nothing.
 */
#include "engine/actions/Action.h"

namespace eng {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

}  // namespace eng
