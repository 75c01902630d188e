#include "host/services/DebugKeys.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/platform/Director.h"
#include "sdk/AdsDelegate.h"

namespace host {

namespace {
// Ahead of the game's own key listeners, which use positive priorities.
constexpr int kPriority = -100;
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
    AdsDelegate* ads = AdsDelegate::getInstance();
    if (!ads->isRewardAdsLoaded()) {
        eng::log("host: no rewarded ad is ready; loading one, press F9 again to watch it");
        ads->loadRewardAds();
        return;
    }
    ads->setVideoAdsReason("debug_key");
    ads->showRewardAds([](int code, const std::string& text) {
        eng::log("host: the rewarded ad ended with %d \"%s\"", code, text.c_str());
    });
}

}  // namespace host
