/*
 * Loads the wheel, Christmas and challenge tables once the rewards fixture is ready, and waits
 * frame by frame for a dialog to close.
 */
#include "EventsFixture.h"

#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/christmas/ChristmasMgr.h"
#include "feature/spin/SpinConfigMgr.h"

void EventsFixture::SetUp() {
    RewardsFixture::SetUp();
    SpinConfigMgr::getInstance(true)->init(nullptr);
    ChristmasMgr::getInstance(true)->loadLocalConfigs(nullptr);
    ChallengeConfigMgr::getInstance(true)->init(nullptr);
}

bool EventsFixture::closesWithin(const std::string& className, float seconds) {
    for (float t = 0.f; t < seconds; t += kFrame) {
        if (!mgr()->existDialog(className)) return true;
        advance(kFrame);
    }
    // The last advance may have closed it, so it is asked once more.
    return !mgr()->existDialog(className);
}
