#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "host/services/HostConfig.h"
#include "tests/app/AppFixture.h"

namespace host {
class DesktopServices;
}

// The game manager's scene with the desktop host installed on the test's data folder, so ads and
// the store answer through the host's configured outcomes; the game clock moves with the stepped
// frames (and can jump), and the reward pictures' sheet is loaded.
class RewardsFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    host::DesktopServices& services() { return *services_; }
    host::HostConfig& config();

    // Steps frames of 1/60 s, and the game clock with them, for `seconds`.
    void advance(float seconds);
    std::time_t now() const { return baseTime_ + static_cast<std::time_t>(elapsed_ + offset_); }
    void moveClock(double seconds) { offset_ += seconds; }  // the wall clock jumps, no frames
    void moveToNextDay() { moveClock(86400.0); }

    // Loads a rewarded ad through the host (filled, unless the config says otherwise).
    void loadRewardAd();
    void loadSheets();  // the common and the reward pictures
    // Clicks a layout button the way a finger would: a touch down and up on its centre.
    void tap(eng::Node* button);

    // The analytics lines the host has written: "method event" for each, in order.
    std::vector<std::string> analytics() const;
    int analyticsCount(const std::string& methodAndEvent) const;

    int gold() const;
    int saved(const char* key, int fallback = 0) const;

    static constexpr std::time_t kBaseTime = 1767268800;  // 2026-01-01 12:00 UTC

private:
    host::DesktopServices* services_ = nullptr;
    float elapsed_ = 0.f;
    double offset_ = 0.0;
    std::time_t baseTime_ = kBaseTime;
};
