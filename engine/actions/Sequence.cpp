/*
 * Plays its parts in turn on one timeline. init records when each part starts and the total;
 * update turns progress into seconds and works on from current_, ending the parts whose time is
 * past and giving the first unfinished one its local progress.
 */
#include "engine/actions/Sequence.h"

namespace eng {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : actions_) action->release();
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.f;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        action->retain();
        actions_.push_back(action);
        // Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3.
        starts_.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    // The running part is stopped while current_ still points to it; the reset below would lose
    // it.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = target_;
    // The end is t == 1 exactly (the step clamps to it, eases land on it). An overshooting ease
    // passes 1 on the way: the earlier parts end, the last one follows the overshoot.
    const bool end = t == 1.f;
    const bool over = t > 1.f;
    const float now = t * duration_;
    // A part's own callback may stop this sequence; target_ then no longer matches.
    while (target && target_ == target && current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        const float start = starts_[current_];
        // Skipped at the end, so rounding in the summed start times cannot leave a late part
        // unplayed.
        if (!end && now < start) return;
        if (!currentStarted_) {
            currentStarted_ = true;
            action->startWithTarget(target);
            if (target_ != target) return;
        }
        const float d = action->getDuration();
        float local = 1.f;
        // A part starting at 1 and lasting 2 gets 0.5 when now is 2. A zero-length part keeps
        // local = 1 and ends in the step that reaches it, with no division by zero.
        if (!end && d > 0.f) local = (now - start) / d;
        const bool last = current_ + 1 == actions_.size();
        if (local < 1.f || (over && last && d > 0.f)) {
            action->update(local);
            return;
        }
        action->update(1.f);
        if (target_ != target) return;
        // The part counts as ended before its stop() runs, so a stop of the sequence reached from
        // there does not stop it twice.
        currentStarted_ = false;
        ++current_;
        action->stop();
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : actions_) {
        FiniteTimeAction* copy = action->clone();
        if (!copy) return nullptr;
        copies.push_back(copy);
    }
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // Order and parts are both reversed: a MoveBy then a Hide becomes a Show then the opposite
    // MoveBy.
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (!back) return nullptr;
        reversed.push_back(back);
    }
    return create(reversed);
}

}  // namespace eng
