/*
 * Moves a loading bar's percent linearly, fixing the start and the signed distance when the action
 * starts, so the same code raises or lowers the bar.
 */
#include "feature/streak/BarMoveTo.h"

#include "engine/ui/LoadingBar.h"

BarMoveTo* BarMoveTo::create(float duration, int toPercent) {
    auto* action = new BarMoveTo();
    action->to_ = toPercent;
    return eng::autoreleaseOrDelete(action, action->initWithDuration(duration));
}

void BarMoveTo::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    auto* bar = dynamic_cast<eng::ui::LoadingBar*>(target);
    // A target that is not a loading bar counts as 0, and update then does nothing.
    from_ = bar ? static_cast<int>(bar->getPercent()) : 0;
    delta_ = to_ - from_;
}

void BarMoveTo::update(float t) {
    if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(getTarget()))
        bar->setPercent(static_cast<float>(from_) + static_cast<float>(delta_) * t);
}
