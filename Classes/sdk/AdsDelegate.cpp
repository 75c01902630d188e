/*
 * Connects the game's ad requests to AdManager, adding saved show counts, analytics events and a
 * minimum gap between interstitials. A show stores its callback in a PendingResult, one for
 * rewarded ads and one for interstitials. When AdManager reports the end, the show is counted and
 * logged first, and the result then goes through pushOprate to the stored callback. A callback can
 * be tied to an owner, and it is dropped without a call once that owner is gone.
 */
#include "sdk/AdsDelegate.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/events/NotificationCenter.h"
#include "sdk/AdManager.h"
#include "sdk/AnalyticsEvents.h"
#include "sdk/GDPRSdk.h"
#include "sdk/JavaCallFuncMgr.h"
#include "sdk/RemoteConfig.h"
#include "sdk/UtilsDelegate.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"
#include "utils/HostServices.h"

namespace {

constexpr const char* kFullscreenCountKey = "ad_fullscreen_count";
constexpr const char* kRewardCountKey = "ad_reward_count";
constexpr const char* kInterstitialClosedKey = "show_interstitial_cnt";
// The floor for the gap between interstitials, in the unit of gameNow, however far the player's
// level has cut the configured one.
constexpr int kMinInterstitialInterval = 60;

// Calls a one-shot callback once and empties it first, so the callback may store a new one.
template <typename Fn, typename... Args>
void fireOnce(Fn& slot, Args... args) {
    if (!slot) return;
    Fn callback = std::move(slot);
    slot = nullptr;
    callback(args...);
}

int savedInt(const char* key) {
    return QZUserDefault::getInstance()->getIntegerForKey(key, 0);
}
void saveInt(const char* key, int value) {
    QZUserDefault::getInstance()->setIntegerForKey(key, value);
}

void logAdEvent(const char* event, int count, int nowLevel, const std::string& platform,
                const std::string& attribution) {
    UtilsDelegate::getInstance()->logEventNameIISS(
        event, analytics::kParamCount, count, analytics::kParamNowLevel, nowLevel, analytics::kParamPlatform,
        platform, analytics::kParamAttribution, attribution);
}

}  // namespace

AdsDelegate* AdsDelegate::getInstance() {
    return eng::Singleton<AdsDelegate>::get();
}

void AdsDelegate::destroyInstance() {
    if (AdsDelegate* old = eng::Singleton<AdsDelegate>::take()) old->release();
}

// Starting at the present time means the first interstitial has no gap to wait out and depends
// only on being loaded.
AdsDelegate::AdsDelegate() : nextInterstitialTime_(static_cast<int64_t>(gameNow())) {
    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    center->addObserver(this, callfuncO_selector(AdsDelegate::onEnterForeground), "app_enter_foreground");
    center->addObserver(this, callfuncO_selector(AdsDelegate::onDebugRewardedAd), "debug_watch_reward_ads");
}

AdsDelegate::~AdsDelegate() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

void AdsDelegate::initAds(AdsResultCallback callback) {
    initCallback_ = std::move(callback);
    // AdManager has a single slot for this, so the callback hears of success only; without an
    // answer it stays stored.
    AdManager::getInstance()->initAds([this] { onInitAdsCompleted(ADS_RESULT_OK, "ok"); });
}

bool AdsDelegate::hasInitAds() {
    return AdManager::getInstance()->hasInitAds();
}

void AdsDelegate::loadRewardAds() {
    // No callbacks are passed, so readiness has to be asked for with isRewardAdsLoaded.
    AdManager::getInstance()->loadRewardAd(nullptr, nullptr);
}

void AdsDelegate::loadInterstitialAds() {
    AdManager::getInstance()->loadFullAd(nullptr);
}

void AdsDelegate::loadBannerAds() {
    AdManager::getInstance()->loadBannerAd(
        [this] {
            UtilsDelegate::getInstance()->logEventName(analytics::kAdBannerImpression);
            JavaCallFuncMgr::getInstance()->pushOprate([this] { onBannerAdsShowed(); });
        },
        nullptr);
    // Visibility is requested at once, without waiting for the load to be answered.
    AdManager::getInstance()->setBannerAdVisible(true);
}

bool AdsDelegate::isRewardAdsLoaded() {
    return AdManager::getInstance()->isRewardAdLoaded();
}
bool AdsDelegate::isInterstitialAdsLoaded() {
    return AdManager::getInstance()->isFullAdLoaded();
}
bool AdsDelegate::isBannerAdsLoaded() {
    return AdManager::getInstance()->isBannerAdLoaded();
}
void AdsDelegate::showBannerAds(bool visible) {
    AdManager::getInstance()->setBannerAdVisible(visible);
}
float AdsDelegate::getBannerHeightPixels() {
    return AdManager::getInstance()->getBannerAdHeight();
}

void AdsDelegate::PendingResult::set(AdsResultCallback fn, eng::Ref* by) {
    callback = std::move(fn);
    owner = by;
    // The owner reference reads null both when no owner was given and when the owner has died;
    // this flag tells the two apart.
    owned = by != nullptr;
}

void AdsDelegate::PendingResult::cancel(eng::Ref* by) {
    // A callback whose owner has gone is dead already and goes whoever asks.
    const bool mine = owned ? (!owner.get() || owner.get() == by) : by == nullptr;
    if (mine) set(nullptr, nullptr);
}

void AdsDelegate::PendingResult::fire(int code, const std::string& text) {
    // Liveness is tested when the result is delivered, so an owner that goes between the end of
    // the ad and this call is never called back.
    if (!live()) {
        set(nullptr, nullptr);
        return;
    }
    // Emptied first, so the callback may store a new one.
    AdsResultCallback run = std::move(callback);
    set(nullptr, nullptr);
    run(code, text);
}

void AdsDelegate::showRewardAds(AdsResultCallback callback, eng::Ref* owner) {
    // A callback still pending from an earlier rewarded ad is replaced and never runs.
    rewardClosed_.set(std::move(callback), owner);
    AdManager::getInstance()->showRewardAdVideo([this] { onRewardAdsClosed(ADS_RESULT_OK, "ok"); },
                                                [this] { onRewardAdsClosed(ADS_RESULT_FAIL, "fail"); });
}

void AdsDelegate::onRewardAdsClosed(int code, const std::string& text) {
    // The show is counted when the ad ends, cancelled or not. It comes first so that both events
    // carry the same number: with 4 saved, the show event logs 5 and the finish event then reads
    // 5.
    onRewardAdsShowed("undefined");
    if (code == ADS_RESULT_OK && rewardClosed_.live()) {
        logAdEvent(analytics::kAdVideoFinish, savedInt(kRewardCountKey), nowLevel(), text, videoAdsReason_);
    }
    // code and text are captured by value, so the operation does not depend on the caller's string
    // still existing.
    JavaCallFuncMgr::getInstance()->pushOprate([this, code, text] { rewardClosed_.fire(code, text); });
}

void AdsDelegate::onRewardAdsShowed(const std::string& platform) {
    int count = savedInt(kRewardCountKey) + 1;
    saveInt(kRewardCountKey, count);
    logAdEvent(analytics::kAdVideoShow, count, nowLevel(), platform, videoAdsReason_);
    JavaCallFuncMgr::getInstance()->pushOprate(
        [this, platform] { fireOnce(rewardAdsShowedListener, platform); });
}

void AdsDelegate::showInterstitialAds(AdsResultCallback callback, eng::Ref* owner) {
    if (!AdManager::getInstance()->isFullAdLoaded() ||
        static_cast<int64_t>(gameNow()) < nextInterstitialTime_) {
        // A refusal is reported from inside this call, not through pushOprate, so the caller must
        // be ready for it before the method returns. A callback already pending is left alone.
        if (callback) callback(ADS_RESULT_FAIL, "fail");
        return;
    }
    interstitialClosed_.set(std::move(callback), owner);
    AdManager::getInstance()->showFullAdVideo([this](int code) { onInterstitialAdsClosedCode(code); }, "");
}

void AdsDelegate::onInterstitialAdsClosedCode(int code) {
    onInterstitialAdsShowed("undefined");
    onInterstitialAdsClosed(code, "ok");
}

void AdsDelegate::onInterstitialAdsShowed(const std::string& platform) {
    int count = savedInt(kFullscreenCountKey) + 1;
    saveInt(kFullscreenCountKey, count);
    // Interstitials log the current level in every mode, while rewarded ads choose theirs through
    // nowLevel.
    logAdEvent(analytics::kAdFullscreenShow, count, GameData::getInstance()->getCurLevelId(), platform,
               attribution_);
    JavaCallFuncMgr::getInstance()->pushOprate(
        [this, platform] { fireOnce(interstitialAdsShowedListener, platform); });
}

void AdsDelegate::onInterstitialAdsClosed(int code, const std::string& text) {
    JavaCallFuncMgr::getInstance()->pushOprate([this, code, text] {
        // Other codes deliver their result and stop here: they neither add to the closed count nor
        // start a new waiting time.
        if (code != ADS_RESULT_OK) {
            interstitialClosed_.fire(code, text);
            return;
        }
        int n = savedInt(kInterstitialClosedKey);
        saveInt(kInterstitialClosedKey, n + 1);
        // n is the count before this close, so 14, 24 and so on up to 64 match. The 15th close
        // logs "ad_fullscreen_count_15", and the last such event is the 65th.
        if (n >= 14 && n <= 64 && n % 10 == 4) {
            int level = GameData::getInstance()->getBestNewLevelId() - 1;
            std::string event = "ad_fullscreen_count_" + std::to_string(n + 1);
            UtilsDelegate::getInstance()->logEventNameII(event, analytics::kParamNowLevel, level,
                                                         analytics::kParamValue, level);
        }
        interstitialClosed_.fire(ADS_RESULT_OK, text);
        updateInterstitialAdWaitTime();
    });
}

void AdsDelegate::updateInterstitialAdWaitTime() {
    int interval = RemoteConfig::adInterval();
    // Integer division cuts the gap by 10 for every ten full levels. With a configured 120, level
    // 57 gives 120 - 50 = 70, while level 75 gives 50, which is raised to 60.
    interval -= 10 * (GameData::getInstance()->getBestNewLevelId() / 10);
    nextInterstitialTime_ = static_cast<int64_t>(gameNow()) + std::max(interval, kMinInterstitialInterval);
}

void AdsDelegate::onInitAdsCompleted(int code, const std::string& text) {
    JavaCallFuncMgr::getInstance()->pushOprate([this, code, text] { fireOnce(initCallback_, code, text); });
}

void AdsDelegate::onBannerAdsShowed() {
    GameData::getInstance()->setBannerShowState(true);
    eng::NotificationCenter::getInstance()->postNotification("noti_ads_banner_show");
    // This listener is not emptied, so it hears of each banner shown, unlike the one-shot
    // callbacks.
    if (bannerShowListener_) bannerShowListener_();
}

void AdsDelegate::onAdsClicked(const std::string& text) {
    // The click listener is used up by the call and has to be added again to hear the next click.
    JavaCallFuncMgr::getInstance()->pushOprate([this, text] { fireOnce(adsClickedListener_, text); });
}

void AdsDelegate::onEnterForeground(eng::Ref*) {
    // Coming back to the game ends a pending interstitial callback with its own code. If the ad's
    // close arrives later, it finds no callback but is still counted and, when it is
    // ADS_RESULT_OK, still starts the waiting time. Rewarded callbacks are not touched, as they
    // must learn whether the ad was viewed.
    interstitialClosed_.fire(ADS_RESULT_FORE, "fore");
}

void AdsDelegate::addInterstitialAdsClosedListener(AdsResultCallback callback, eng::Ref* owner) {
    // A null callback means removal, and cancel lets an owner remove only its own or a dead
    // owner's callback.
    if (callback)
        interstitialClosed_.set(std::move(callback), owner);
    else
        interstitialClosed_.cancel(owner);
}

void AdsDelegate::addRewardAdsClosedListener(AdsResultCallback callback, eng::Ref* owner) {
    if (callback)
        rewardClosed_.set(std::move(callback), owner);
    else
        rewardClosed_.cancel(owner);
}

void HostServices::cancelAdCallbacksOf(eng::Ref* owner) {
    AdsDelegate::cancelCallbacksOf(owner);
}

void AdsDelegate::cancelCallbacksOf(eng::Ref* owner) {
    // existing() is used so that a cancel does not create the delegate just to find nothing
    // pending.
    AdsDelegate* ads = eng::Singleton<AdsDelegate>::existing();
    // A null owner must stop here, because cancel(nullptr) would remove callbacks that were stored
    // without one.
    if (!owner || !ads) return;
    ads->interstitialClosed_.cancel(owner);
    ads->rewardClosed_.cancel(owner);
}

bool AdsDelegate::hasPendingRewardAd() const {
    return rewardClosed_.live();
}

void AdsDelegate::watchDebugRewardedAd() {
    // Checked first because showRewardAds would overwrite the callback of the ad in progress.
    if (rewardClosed_.live()) {
        eng::log("AdsDelegate: a rewarded ad is already on screen; the developer key's ad waits for its end");
        return;
    }
    if (!isRewardAdsLoaded()) {
        eng::log("AdsDelegate: no rewarded ad is ready; loading one, press the key again to watch it");
        loadRewardAds();
        return;
    }
    // The reason is borrowed for this one ad. onRewardAdsClosed logs its events before the
    // callback runs, so they carry "debug_key", and the callback then restores the previous
    // reason.
    const std::string placement = videoAdsReason_;
    setVideoAdsReason("debug_key");
    showRewardAds([this, placement](int code, const std::string& text) {
        eng::log("AdsDelegate: the developer key's rewarded ad ended with %d \"%s\"", code, text.c_str());
        setVideoAdsReason(placement);
    });
}

void AdsDelegate::addAdsClickedListener(std::function<void(const std::string&)> listener) {
    adsClickedListener_ = std::move(listener);
}

void AdsDelegate::addBannerAdsShowListener(std::function<void()> listener) {
    bannerShowListener_ = std::move(listener);
}

bool AdsDelegate::checkAndTipsGDPR() {
    auto* consent = GDPRSdk::getInstance();
    // True means the toast was shown; in the cases tested here nothing is shown and the caller
    // gets false.
    if (!consent->isGDPRCountry() || consent->getAdLevels() == 2) return false;
    showToast(getLocalString("ads_loading_tip_cmp"));
    return true;
}

int AdsDelegate::nowLevel() const {
    GameData* data = GameData::getInstance();
    // A game mode of zero reports the best new level, any other mode the level being played.
    return data->getGameMode() ? data->getCurLevelId() : data->getBestNewLevelId();
}
