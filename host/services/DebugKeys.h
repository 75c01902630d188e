#pragma once

namespace eng {
class EventListenerKeyboard;
}

namespace host {

// Keys of the desktop host for trying the ad flows in the window: F9 watches a rewarded ad (the
// first press loads one when none is ready), and its result is logged.
class DebugKeys {
public:
    DebugKeys();
    ~DebugKeys();
    DebugKeys(const DebugKeys&) = delete;
    DebugKeys& operator=(const DebugKeys&) = delete;

    void watchRewardedAd();

private:
    eng::EventListenerKeyboard* listener_ = nullptr;
};

}  // namespace host
