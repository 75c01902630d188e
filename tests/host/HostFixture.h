#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "host/services/HostConfig.h"
#include "tests/support/EngineFixture.h"

namespace host {
class DesktopServices;
}

// The engine booted headless with the desktop host installed on a fresh data folder, the game's
// bridges and stores recreated, and a game clock that moves only with the stepped frames.
class HostFixture : public eng_test::EngineFixture {
public:
    struct Param {
        std::string name, type, value;  // value as text: 12, 1.5, undefined
    };
    struct Event {
        std::string method, name;
        std::vector<Param> params;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // Re-installs the desktop host with `config` (the bridges keep their state).
    void installHost(const host::HostConfig& config);
    host::DesktopServices& services() { return *services_; }
    host::HostConfig& config();

    // Steps frames of 10 ms (and the game clock with them) for `seconds`.
    void advance(float seconds);
    float elapsed() const { return elapsed_; }
    std::time_t clockNow() const { return baseTime_ + static_cast<std::time_t>(elapsed_ + clockOffset_); }
    void moveClock(double seconds) { clockOffset_ += seconds; }  // the wall clock jumps, no frames

    // Every analytics line written so far, parsed.
    std::vector<Event> events() const;
    std::vector<Event> eventsNamed(const std::string& name) const;

    static constexpr float kTick = 0.01f;
    static host::HostConfig defaultConfig();

private:
    host::DesktopServices* services_ = nullptr;
    float elapsed_ = 0.f;
    double clockOffset_ = 0.0;
    std::time_t baseTime_ = 2200000000;  // in 2039: past the 32-bit end of epoch seconds
};
