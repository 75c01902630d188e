#pragma once

#include <climits>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/FreeListAllocator.h"
#include "engine/base/Ref.h"

namespace eng {

// `repeat` value of a timer that runs until it is unscheduled.
constexpr unsigned int kRepeatForever = UINT_MAX - 1;

// The timers of the game. A timer belongs to a target (any object; nodes schedule on themselves),
// runs a member selector of a Ref target or a keyed function, and fires after `delay` (when > 0)
// and then every `interval` seconds (0: every frame), `repeat` more times or forever.
//
// Rules the game relies on:
// - A timer fires at most once per update, however large dt is; its callback gets the time since
//   it last fired (or since it was scheduled).
// - A timer scheduled during an update first counts time on the next update.
// - Unscheduling (also a timer's own, from inside its callback, or a whole target) takes effect at
//   once: a timer unscheduled during an update does not fire after that point.
// - A paused target keeps its timers and their elapsed time; they do not count while paused.
// - Timers fire in the order they were scheduled.
// - The time scale multiplies dt for timers (and, through the director, for actions).
// Scheduling the same selector or key on the same target again only updates its interval,
// repeat and delay.
class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
        schedule(selector, target, interval, kRepeatForever, 0.f, paused);
    }
    void schedule(const std::function<void(float)>& callback, void* target, float interval,
                  unsigned int repeat, float delay, bool paused, std::string_view key);
    void schedule(const std::function<void(float)>& callback, void* target, float interval, bool paused,
                  std::string_view key) {
        schedule(callback, target, interval, kRepeatForever, 0.f, paused, key);
    }

    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unschedule(std::string_view key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isScheduled(std::string_view key, const void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Runs one step of every timer with dt times the time scale.
    void update(float dt);
    size_t timerCount() const;  // live timers (tests, benchmarks)

private:
    struct Timer;
    // A target's live timers are linked through the timers themselves, so scheduling and
    // unscheduling on a target cost no list of its own.
    struct TargetState {
        bool paused = false;
        Timer* first = nullptr;
    };

    Timer* find(const void* target, SEL_SCHEDULE selector, const std::string_view* key) const;
    Timer* make();
    TargetState& stateFor(const void* target, bool paused);  // made when the target has none
    void add(Timer* timer, TargetState& state);
    void kill(Timer* timer);
    void recycle(Timer* timer);
    void compact();

    std::vector<Timer*> timers_;  // schedule order; dead ones are dropped after the update
    std::vector<Timer*> added_;   // scheduled during an update, joined after it
    // Swept timers kept for reuse: every ball of a board schedules its first look, by the thousand.
    std::vector<Timer*> spare_;
    std::vector<Timer*> swept_;  // the buffer of the last sweep, kept for the next
    using TargetMap =
        std::unordered_map<const void*, TargetState, std::hash<const void*>, std::equal_to<const void*>,
                           FreeListAllocator<std::pair<const void* const, TargetState>>>;
    TargetMap targets_;
    float timeScale_ = 1.f;
    Timer* firing_ = nullptr;
    int updating_ = 0;
    size_t dead_ = 0;  // timers marked dead and not yet swept
};

}  // namespace eng
