/*
 * Forwards ad requests to static methods of the host's ad class and holds the callbacks until the
 * host's answer arrives through the on... methods. A show stores its callbacks, marks itself as
 * awaited and starts a watchdog before it calls the host. The answer clears the mark, stops the
 * watchdog unless the other kind of ad still waits, and runs the callback. If no answer comes, the
 * watchdog ends the show through those same methods.
 */
#include "sdk/AdManager.h"

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/Scheduler.h"
#include "sdk/HostClasses.h"

namespace {

constexpr const char* kFullAdCloseKey = "full_ad_closed";
constexpr const char* kWatchdogKey = "ad_show_watchdog";

eng::HostBridge& host() {
    return eng::HostBridge::instance();
}
// The signature is a JNI descriptor and must match args: "()V" takes nothing and returns void,
// "(I)V" takes an int, "(Z)V" a boolean.
void adVoid(const char* method, const char* signature = "()V", const eng::ValueVector& args = {}) {
    host().callStaticVoidMethod(host_class::kAdSdk, method, signature, args);
}
bool adBool(const char* method) {
    return host().callStaticBooleanMethod(host_class::kAdSdk, method, "()Z");
}

// Fires a one-shot slot: the slot is emptied before it runs, so a slot that stores a new request
// of the same kind keeps it.
template <typename SlotT, typename... Args>
void fire(SlotT& slot, Args... args) {
    if (!slot) return;
    SlotT callback = std::move(slot);
    // A moved-from std::function has no guaranteed state, so the slot is emptied explicitly.
    slot = nullptr;
    callback(args...);
}

}  // namespace

AdManager* AdManager::getInstance() {
    return eng::Singleton<AdManager>::get();
}

void AdManager::destroyInstance() {
    if (AdManager* old = eng::Singleton<AdManager>::take()) old->release();
}

AdManager::AdManager() {
    auto* center = eng::NotificationCenter::getInstance();
    center->addObserver(this, callfuncO_selector(AdManager::onEnterBackground), "app_enter_background");
    center->addObserver(this, callfuncO_selector(AdManager::onEnterForeground), "app_enter_foreground");
}

AdManager::~AdManager() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    // Both timers run lambdas that capture this, so neither may outlive the object.
    auto* scheduler = eng::Director::getInstance()->getScheduler();
    scheduler->unschedule(kFullAdCloseKey, this);
    scheduler->unschedule(kWatchdogKey, this);
}

void AdManager::init() {
    isAdMobInit = false;
    fullAdClosedErrorCode = 0;
    // Pending callbacks are dropped here without being called. A show in progress keeps its
    // awaited mark, and the answer to a rewarded ad then finds both of its slots empty.
    rewardLoaded_ = rewardLoadFailed_ = rewardViewed_ = rewardCancelled_ = nullptr;
    fullAdLoaded_ = nullptr;
    bannerLoadFailed_ = nullptr;
}

void AdManager::initAds(Slot initialised) {
    // Stored before the host is called, so that even an answer given during the call finds its
    // callback. The load and show methods keep the same order.
    init_ = std::move(initialised);
    adVoid("initAds");
}

bool AdManager::hasInitAds() {
    return adBool("hasInitedAds");
}
bool AdManager::isRewardAdLoaded() {
    return adBool("isRewardAdLoaded");
}
bool AdManager::isFullAdLoaded() {
    return adBool("isFullAdLoaded");
}
bool AdManager::isBannerAdLoaded() {
    return adBool("isBannerLoaded");
}
bool AdManager::isBannerAdVisible() {
    return adBool("isBannerAdVisible");
}
float AdManager::getBannerAdHeight() {
    return host().callStaticFloatMethod(host_class::kAdSdk, "getBannerAdHeight", "()F");
}
void AdManager::setWinWidth(int width) {
    adVoid("setWinWidth", "(I)V", {eng::Value(width)});
}
void AdManager::setAdmobVolumeEnable(bool enable) {
    adVoid("setAdmobVolumeEnable", "(Z)V", {eng::Value(enable)});
}
void AdManager::showRewardAd() {
    adVoid("showRewardAd");
}
void AdManager::showFullAd() {
    adVoid("showFullAd");
}

void AdManager::loadRewardAd(Slot loaded, Slot failed) {
    // A second load before the first is answered replaces both callbacks, and the earlier pair
    // never runs.
    rewardLoaded_ = std::move(loaded);
    rewardLoadFailed_ = std::move(failed);
    adVoid("loadRewardAd");
}

void AdManager::loadBannerAd(Slot loaded, CodeSlot failed) {
    bannerLoaded_ = std::move(loaded);
    bannerLoadFailed_ = std::move(failed);
    adVoid("loadBannerAd");
}

void AdManager::loadFullAd(Slot loaded) {
    fullAdLoaded_ = std::move(loaded);
    adVoid("loadFullAd");
}

void AdManager::showRewardAdVideo(Slot viewed, Slot cancelled) {
    rewardViewed_ = std::move(viewed);
    rewardCancelled_ = std::move(cancelled);
    awaitingReward_ = true;
    // Mark and timer are set before the show, so an answer given during the call can clear them;
    // set afterwards, they would leave a finished ad waiting for its timeout.
    armShowWatchdog();
    showRewardAd();
}

void AdManager::showFullAdVideo(CodeSlot closed, const std::string& name) {
    fullAdClosed_ = std::move(closed);
    fullAdName_ = name;
    awaitingFull_ = true;
    armShowWatchdog();
    showFullAd();
}

void AdManager::showBannerAd() {
    // Set in both branches, so the flag records that a banner is wanted, not that one is on
    // screen.
    isShowBannerAd = true;
    if (isBannerAdLoaded()) {
        adVoid("showBannerAd", "(Z)V", {eng::Value(true)});
    } else {
        // The empty callbacks also replace those of a banner load still under way.
        loadBannerAd(nullptr, nullptr);
    }
}

void AdManager::setBannerAdVisible(bool visible) {
    isShowBannerAd = visible;
    adVoid("showBannerAd", "(Z)V", {eng::Value(visible)});
}

void AdManager::onAdInitialized() {
    fire(init_);
}

void AdManager::onRewardAdLoaded() {
    Slot loaded = std::move(rewardLoaded_);
    // Loaded and failed are two outcomes of one request, so both slots are emptied whichever
    // comes. This happens before the call, so the callback can start a new load and keep its
    // slots.
    rewardLoaded_ = rewardLoadFailed_ = nullptr;
    if (loaded) loaded();
}

void AdManager::onRewardAdLoadFailed() {
    Slot failed = std::move(rewardLoadFailed_);
    rewardLoaded_ = rewardLoadFailed_ = nullptr;
    if (failed) failed();
}

void AdManager::onRewardAdViewed() {
    awaitingReward_ = false;
    // One watchdog serves both kinds of ad, so it keeps running while an interstitial is still
    // unanswered.
    if (!awaitingFull_) disarmShowWatchdog();
    Slot viewed = std::move(rewardViewed_);
    rewardViewed_ = rewardCancelled_ = nullptr;
    if (viewed) viewed();
}

void AdManager::onRewardAdCanceled() {
    awaitingReward_ = false;
    if (!awaitingFull_) disarmShowWatchdog();
    Slot cancelled = std::move(rewardCancelled_);
    rewardViewed_ = rewardCancelled_ = nullptr;
    if (cancelled) cancelled();
}

void AdManager::onFullAdLoaded() {
    fire(fullAdLoaded_);
}

void AdManager::onFullAdClosed(int code) {
    // Kept in the field because the delayed call below reads the code from there when it fires.
    fullAdClosedErrorCode = code;
    awaitingFull_ = false;
    if (!awaitingReward_) disarmShowWatchdog();
    // The game resumes its screens half a second after the ad has gone, so the closing animation of
    // the ad never overlaps the dialog that follows it.
    eng::Director::getInstance()->getScheduler()->schedule(
        [this](float) { fire(fullAdClosed_, fullAdClosedErrorCode); }, this, 0.f, 0, kFullAdCloseDelay, false,
        kFullAdCloseKey);
}

void AdManager::onBannerAdLoaded() {
    eng::log("onBannerAdLoaded");
    fire(bannerLoaded_);
}

void AdManager::onBannerAdLoadFailed(int code) {
    fire(bannerLoadFailed_, code);
}

void AdManager::onBannerAdClicked() {
    if (bannerClicked_) bannerClicked_();
}

void AdManager::armShowWatchdog() {
    eng::Director::getInstance()->getScheduler()->schedule([this](float) { onShowTimeout(); }, this, 0.f, 0,
                                                           kShowTimeout, false, kWatchdogKey);
}

void AdManager::disarmShowWatchdog() {
    eng::Director::getInstance()->getScheduler()->unschedule(kWatchdogKey, this);
}

void AdManager::onShowTimeout() {
    // Ends the show through the same paths as the host's answers; a late answer then finds its
    // slot empty and changes nothing.
    if (awaitingReward_) {
        eng::log("AdManager: the rewarded ad got no answer from the host in %.0f s, counted as cancelled",
                 kShowTimeout);
        // With both kinds waiting, this call leaves the watchdog alone because awaitingFull_ is
        // still set; onFullAdClosed below then clears the last mark and stops it.
        onRewardAdCanceled();
    }
    if (awaitingFull_) {
        eng::log(
            "AdManager: the interstitial got no answer from the host in %.0f s, counted as closed with 1",
            kShowTimeout);
        onFullAdClosed(1);
    }
}

void AdManager::onEnterBackground(eng::Ref*) {
    // The clock is cancelled, not paused: an ad that waited 50 s before the game left gets a full
    // 60 s again on return.
    disarmShowWatchdog();
}

void AdManager::onEnterForeground(eng::Ref*) {
    if (isAwaitingShowAnswer()) armShowWatchdog();
}
