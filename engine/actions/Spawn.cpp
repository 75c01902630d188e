/*
 * Plays its parts side by side on a shared clock. update turns overall progress into seconds and
 * then into each part's own progress, and running_ marks the parts still to be ended, so a
 * finished one is left alone in later updates.
 */
#include "engine/actions/Spawn.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"

namespace eng {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : actions_) action->release();
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.f;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        action->retain();
        actions_.push_back(action);
        if (action->getDuration() > longest) longest = action->getDuration();
    }
    // One flag per kept part, at the same index as in actions_; null entries have none.
    running_.assign(actions_.size(), 0);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    // Parts left running by an earlier start are stopped before any new start.
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (running_[i]) actions_[i]->stop();
        running_[i] = 0;
    }
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < actions_.size() && target_ == target; ++i) {
        // Set before the start, so a stop() of the spawn reached from inside it also stops this
        // part.
        running_[i] = 1;
        actions_[i]->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (running_[i]) actions_[i]->stop();
        running_[i] = 0;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    Node* target = target_;
    // The end is t == 1 exactly. Past it (an overshooting ease) the longest parts follow the
    // overshoot while the shorter ones have ended.
    const bool end = t == 1.f;
    const bool over = t > 1.f;
    const float now = t * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!target || target_ != target) return;  // a callback stopped the spawn
        if (!running_[i]) continue;
        FiniteTimeAction* action = actions_[i];
        const float d = action->getDuration();
        float local = 1.f;
        // Halfway through a 4-second spawn now is 2: a 1-second part gets 2 and is ended below
        // with 1, while a 4-second part gets 0.5.
        if (!end && d > 0.f) local = now / d;
        if (local < 1.f || (over && d >= duration_ && d > 0.f)) {
            action->update(local);
            continue;
        }
        action->update(1.f);
        if (target_ != target) return;
        // Cleared before the part's stop(), so a stop of the spawn reached from there does not
        // stop it again.
        running_[i] = 0;
        action->stop();
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : actions_) {
        FiniteTimeAction* copy = action->clone();
        if (!copy) return nullptr;
        copies.push_back(copy);
    }
    return create(copies);
}

// Played backwards, a shorter part has to end with the spawn, so it waits for its turn first.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : actions_) {
        FiniteTimeAction* back = action->reverse();
        if (!back) return nullptr;
        const float wait = duration_ - action->getDuration();
        // In a 5-second spawn a 2-second part waits 3, so its reverse runs from 3 to 5. The
        // longest part has no wait and is used as it is.
        if (wait > 0.f) back = Sequence::create(DelayTime::create(wait), back);
        reversed.push_back(back);
    }
    return create(reversed);
}

}  // namespace eng
