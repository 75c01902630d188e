#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "engine/base/Ref.h"
#include "host/services/HostConfig.h"
#include "tests/app/AppFixture.h"

// Counts the posts of one notification.
class NotiCount : public eng::Ref {
public:
    explicit NotiCount(const std::string& name);
    ~NotiCount() override;
    int count = 0;

private:
    void onPost(eng::Ref*) { ++count; }
};

// The game launched in process, headless, to the home screen of a player who has won the levels of
// `stars` (one digit a level), with the play screen's sheets loaded too, so any level dialog can be
// built over it.
class FlowFixture : public AppFixture {
protected:
    // The desktop host answers the game's calls with `host` (ads filled and watched by default).
    void launch(const std::string& stars, const host::HostConfig& host = quickHost());
    static host::HostConfig quickHost();
    // Steps frames of 1/60 s for the seconds.
    void advance(float seconds) { stepFrames(static_cast<int>(seconds * 60.f) + 1); }
    void TearDown() override;
    // Steps until no dialog is open or `frames` have passed.
    void closeEverything();

    // The analytics events and host methods the game called since the launch.
    int eventCount(const std::string& name) const;
    int methodCount(const std::string& method) const;

    std::unique_ptr<AppDelegate> app_;

private:
    std::vector<std::string> events_, methods_;
};
