#pragma once

#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"
#include "tests/support/EngineFixture.h"

namespace eng_test {

// What a probe saw, kept by the test so it outlives the probe.
struct ProbeLog {
    std::vector<std::string> events;  // "a:start", "a:end" (an update(1)), "a:stop", in order
    std::vector<float> times;         // every t given to update(), all probes together

    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }
};

// A timed action that records its life: starts, every update(t), stops. Shaped like the game's own
// timed actions (overrides startWithTarget and update only, plus stop to see it).
class ActionProbe : public eng::ActionInterval {
public:
    static ActionProbe* create(float duration, std::string name, ProbeLog* log) {
        auto* probe = new ActionProbe();
        probe->initWithDuration(duration);
        probe->name_ = std::move(name);
        probe->log_ = log;
        probe->autorelease();
        return probe;
    }

    void startWithTarget(eng::Node* target) override {
        ActionInterval::startWithTarget(target);
        log_->events.push_back(name_ + ":start");
    }
    void update(float t) override {
        log_->times.push_back(t);
        if (t == 1.f) log_->events.push_back(name_ + ":end");
    }
    void stop() override {
        log_->events.push_back(name_ + ":stop");
        ActionInterval::stop();
    }

private:
    std::string name_;
    ProbeLog* log_ = nullptr;
};

// The engine fixture with a probe log that outlives the engine's teardown (which stops the probes).
class ProbeFixture : public EngineFixture {
protected:
    ProbeLog log;
};

}  // namespace eng_test
