#include "host/services/DebugKeys.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"

namespace host {

namespace {
// Ahead of the game's own key listeners, which use positive priorities.
constexpr int kPriority = -100;
// What the game's ad service answers with a rewarded ad of its own (it logs the result).
constexpr const char* kWatchRewardedAd = "debug_watch_reward_ads";
}  // namespace

DebugKeys::DebugKeys() {
    listener_ = eng::EventListenerKeyboard::create();
    if (!listener_) return;
    listener_->retain();
    listener_->onKeyReleased = [this](eng::EventKeyboard::KeyCode key, eng::Event*) {
        if (key == eng::EventKeyboard::KeyCode::KEY_F9) watchRewardedAd();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener_,
                                                                                          kPriority);
}

DebugKeys::~DebugKeys() {
    if (!listener_) return;
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_->release();
}

void DebugKeys::watchRewardedAd() {
    eng::NotificationCenter::getInstance()->postNotification(kWatchRewardedAd);
}

}  // namespace host
