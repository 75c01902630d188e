/*
 * Forwards the host's answers to the game's services: ad results to AdManager, consent to GDPRSdk,
 * logins to LoginSdk and store results to the installed receivers. These calls are made directly
 * on the calling thread, while BaseSdk_nativeRunOnGLThread hands work from another thread to the
 * engine thread. Store answers need setStoreReceivers to have run first, whereas the ad, consent
 * and login services are fetched at each answer.
 */
#include "sdk/HostNatives.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"
#include "sdk/AdManager.h"
#include "sdk/AdsDelegate.h"
#include "sdk/GDPRSdk.h"
#include "sdk/LoginSdk.h"

namespace host_native {

// The ad service is created with its facade so that its foreground observer is in place before the
// first ad answer arrives.
static AdManager* ads() {
    AdsDelegate::getInstance();
    return AdManager::getInstance();
}

void AdSdk_onAdInitializedNative() {
    ads()->onAdInitialized();
}
void AdSdk_onRewardAdLoadedNative() {
    ads()->onRewardAdLoaded();
}
void AdSdk_onRewardAdLoadFailedNative() {
    ads()->onRewardAdLoadFailed();
}
void AdSdk_onRewardAdViewedNative() {
    ads()->onRewardAdViewed();
}
void AdSdk_onRewardAdCanceledNative() {
    ads()->onRewardAdCanceled();
}
void AdSdk_onFullAdLoadedNative() {
    ads()->onFullAdLoaded();
}
void AdSdk_onFullAdClosedNative(int code) {
    ads()->onFullAdClosed(code);
}
void AdSdk_onBannerAdLoadedNative() {
    ads()->onBannerAdLoaded();
}
void AdSdk_onBannerAdLoadFailedNative(int code) {
    ads()->onBannerAdLoadFailed(code);
}
void AdSdk_onBannerAdClickedNative() {
    ads()->onBannerAdClicked();
}
// These host answers change nothing in the game: no state is touched and no listener hears of
// them.
void AdSdk_onFullAdLoadFailedNative() {}
void AdSdk_onBannerAdShownNative() {}
void AdSdk_onOpenAdLoadedNative() {}
void AdSdk_onOpenAdClosedNative() {}
void AdSdk_onOpenAdLoadFailedNative() {}

void BaseSdk_nativeRunOnGLThread(std::function<void()> runnable) {
    // An empty runnable is dropped here, because calling an empty std::function later on the
    // engine thread would throw.
    if (!runnable) return;
    // Shared so that every copy of the task refers to the one runnable, released with the last.
    auto holder = std::make_shared<std::function<void()>>(std::move(runnable));
    eng::HostBridge::runOnEngineThread([holder] { (*holder)(); });
}

void GdprSdk_onGDPRShowedNative(bool accepted) {
    GDPRSdk::getInstance()->onGDPRShowed(accepted);
}

void LoginSdk_onLoginedNative(const std::string& uid, int loginType, int error) {
    LoginSdk::getInstance()->onLogined(uid, static_cast<LoginType>(loginType), error);
}

void FirebaseSdk_onRemoteConfigLoadedNative() {
    eng::logDebug("onRemoteConfigLoadedNative");
}
void FirebaseSdk_onTestTaskNative() {
    eng::logDebug("onTestTaskNative");
}

}  // namespace host_native

namespace host_native {

namespace {
// Both start empty and keep whatever they capture alive until setStoreReceivers replaces them.
std::function<void(int, const std::string&)> gPurchaseReceiver, gConsumeReceiver;
}

void PaySdk_onPurchaseResultNative(int code, const std::string& text) {
    if (gPurchaseReceiver) gPurchaseReceiver(code, text);
}

void PaySdk_onConsumeResultNative(int code, const std::string& token) {
    if (gConsumeReceiver) gConsumeReceiver(code, token);
}

// Replaces both receivers together: an empty function uninstalls that one, and changing one means
// passing the other again.
void setStoreReceivers(std::function<void(int, const std::string&)> purchase,
                       std::function<void(int, const std::string&)> consume) {
    gPurchaseReceiver = std::move(purchase);
    gConsumeReceiver = std::move(consume);
}

}  // namespace host_native
