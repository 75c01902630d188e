#pragma once

namespace eng {
class EventListenerKeyboard;
}

namespace host {

// Keys of the desktop host for trying the ad flows in the window: F9 asks the game for a rewarded
// ad through the notification its ad service offers for it (the game loads one first when none is
// ready, and logs the result). The host knows nothing of the game's classes for it.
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
