#include "engine/platform/Scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/base/Log.h"

namespace eng {

struct Scheduler::Timer {
    const void* target = nullptr;
    Ref* selectorTarget = nullptr;  // set for the selector form
    SEL_SCHEDULE selector = nullptr;
    std::function<void(float)> callback;
    std::string
        key;  // a recycled timer keeps its buffer, so a new key of the usual length costs no allocation
    float interval = 0.f;
    float delay = 0.f;
    unsigned int repeat = kRepeatForever;
    unsigned int timesFired = 0;
    float elapsed = 0.f;
    bool inDelay = false;
    bool dead = false;
    TargetState* state = nullptr;  // element references of an unordered_map stay valid
    Timer* prevOfTarget = nullptr;
    Timer* nextOfTarget = nullptr;

    void configure(float interval_, unsigned int repeat_, float delay_) {
        interval = interval_ > 0.f ? interval_ : 0.f;
        repeat = repeat_;
        delay = delay_ > 0.f ? delay_ : 0.f;
        inDelay = delay > 0.f;
        elapsed = 0.f;
        timesFired = 0;
    }
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (Timer* t : timers_) delete t;
    for (Timer* t : added_) delete t;
    for (Timer* t : spare_) delete t;
}

Scheduler::Timer* Scheduler::find(const void* target, SEL_SCHEDULE selector,
                                  const std::string_view* key) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (Timer* t = it->second.first; t; t = t->nextOfTarget) {
        if (key ? (!t->selector && t->key == *key) : (t->selector == selector)) return t;
    }
    return nullptr;
}

Scheduler::Timer* Scheduler::make() {
    if (spare_.empty()) return new Timer();
    Timer* t = spare_.back();
    spare_.pop_back();
    return t;
}

void Scheduler::recycle(Timer* t) {
    t->target = nullptr;
    t->selectorTarget = nullptr;
    t->selector = nullptr;
    t->callback = nullptr;  // lets go of what the function held
    // The key stays: keyed timers are found by key only while live, and the next one often has it.
    t->dead = false;
    t->state = nullptr;
    t->prevOfTarget = t->nextOfTarget = nullptr;
    spare_.push_back(t);
}

Scheduler::TargetState& Scheduler::stateFor(const void* target, bool paused) {
    // A target's paused state lives as long as it has timers; a target that has none takes the
    // state the caller gives (a node passes whether it is out of the running scene).
    auto [it, fresh] = targets_.try_emplace(target);
    if (fresh) it->second.paused = paused;
    return it->second;
}

void Scheduler::add(Timer* timer, TargetState& state) {
    timer->nextOfTarget = state.first;
    if (state.first) state.first->prevOfTarget = timer;
    state.first = timer;
    timer->state = &state;
    (updating_ ? added_ : timers_).push_back(timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!selector || !target) return;
    if (Timer* t = find(target, selector, nullptr)) {
        t->configure(interval, repeat, delay);
        return;
    }
    Timer* t = make();
    t->target = target;
    t->selectorTarget = target;
    t->selector = selector;
    t->configure(interval, repeat, delay);
    add(t, stateFor(target, paused));
}

void Scheduler::schedule(const std::function<void(float)>& callback, void* target, float interval,
                         unsigned int repeat, float delay, bool paused, std::string_view key) {
    if (!callback || !target) return;
    // One look-up of the target serves the search and the new timer.
    TargetState* state = &stateFor(target, paused);
    for (Timer* t = state->first; t; t = t->nextOfTarget) {
        if (t->selector || t->key != key) continue;
        if (t != firing_) {
            t->callback = callback;
            t->configure(interval, repeat, delay);
            return;
        }
        // Replacing the function that is running right now would destroy it under its own feet:
        // retire that timer and start a new one instead. The retired one may have been the
        // target's last, taking its entry with it.
        kill(t);
        state = &stateFor(target, paused);
        break;
    }
    Timer* t = make();
    t->target = target;
    t->callback = callback;
    if (t->key != key) t->key.assign(key.data(), key.size());  // a reused timer often had this key
    t->configure(interval, repeat, delay);
    add(t, *state);
}

void Scheduler::kill(Timer* timer) {
    if (timer->dead) return;
    timer->dead = true;
    ++dead_;
    if (TargetState* state = timer->state) {
        if (timer->prevOfTarget)
            timer->prevOfTarget->nextOfTarget = timer->nextOfTarget;
        else
            state->first = timer->nextOfTarget;
        if (timer->nextOfTarget) timer->nextOfTarget->prevOfTarget = timer->prevOfTarget;
        if (!state->first) targets_.erase(timer->target);
    }
    timer->state = nullptr;
    timer->prevOfTarget = timer->nextOfTarget = nullptr;
    // Dead timers are swept once they outnumber the live ones, so taking a board of thousands of
    // balls out of the scene costs each ball its own timers, not a sweep of all of them.
    if (!updating_ && dead_ * 2 > timers_.size()) compact();
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (Timer* t = find(target, selector, nullptr)) kill(t);
}

void Scheduler::unschedule(std::string_view key, void* target) {
    if (Timer* t = find(target, nullptr, &key)) kill(t);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // The last kill erases the target's entry; the walk reads only the timers.
    for (Timer* t = it->second.first; t;) {
        Timer* next = t->nextOfTarget;
        kill(t);
        t = next;
    }
}

void Scheduler::unscheduleAll() {
    for (Timer* t : timers_) t->dead = true, t->state = nullptr;
    for (Timer* t : added_) t->dead = true, t->state = nullptr;
    dead_ = timers_.size() + added_.size();
    targets_.clear();
    if (!updating_) compact();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return find(target, selector, nullptr) != nullptr;
}

bool Scheduler::isScheduled(std::string_view key, const void* target) const {
    return find(target, nullptr, &key) != nullptr;
}

void Scheduler::pauseTarget(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (Timer* t : timers_) n += t->dead ? 0 : 1;
    for (Timer* t : added_) n += t->dead ? 0 : 1;
    return n;
}

void Scheduler::compact() {
    if (!added_.empty()) {
        timers_.insert(timers_.end(), added_.begin(), added_.end());
        added_.clear();
    }
    if (!dead_) return;
    // The dead are taken out first and recycled after: letting go of a function may destroy what
    // it held (a node, which unschedules its own timers and may sweep again).
    std::vector<Timer*> swept;
    swept.swap(swept_);
    size_t kept = 0;
    for (Timer* t : timers_) {
        if (t->dead)
            swept.push_back(t);
        else
            timers_[kept++] = t;
    }
    timers_.resize(kept);
    dead_ = 0;
    for (Timer* t : swept) recycle(t);
    swept.clear();
    swept_.swap(swept);  // its buffer serves the next sweep
}

void Scheduler::update(float dt) {
    if (updating_) {
        log("Scheduler: update called from inside a timer; ignored");
        return;
    }
    dt *= timeScale_;
    ++updating_;
    // Only the timers present when the update began run; those scheduled by callbacks wait in
    // added_. Timers are deleted only in compact(), so a callback may unschedule anything.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* t = timers_[i];
        if (t->dead) continue;
        if (t->state && t->state->paused) continue;

        t->elapsed += dt;
        float due = t->inDelay ? t->delay : t->interval;
        if (t->elapsed < due) continue;

        // At most one firing per update: the remainder of a long frame is dropped.
        float passed = t->elapsed;
        t->elapsed = 0.f;
        t->inDelay = false;
        bool last = t->repeat != kRepeatForever && t->timesFired >= t->repeat;
        ++t->timesFired;
        if (last) kill(t);  // before the call, so the callback may schedule the same key again

        Ref* keepAlive = t->selectorTarget;
        if (keepAlive) keepAlive->retain();
        firing_ = t;
        try {
            if (t->selector)
                (keepAlive->*(t->selector))(passed);
            else
                t->callback(passed);
        } catch (const std::exception& e) {
            log("Scheduler: a timer callback threw: %s", e.what());
        } catch (...) {
            log("Scheduler: a timer callback threw");
        }
        firing_ = nullptr;
        if (keepAlive) keepAlive->release();
    }
    --updating_;
    if (!updating_) compact();
}

}  // namespace eng
