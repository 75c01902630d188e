#pragma once

#include <functional>
#include <string>

// The answers the host application gives the game, one function per native callback of the phone
// build (named after the exported native without its "Java_com_tozu_gamesdk_" prefix). The host
// calls them on the engine thread, except nativeRunOnGLThread, which any thread may call.
namespace host_native {
void AdSdk_onAdInitializedNative();
void AdSdk_onRewardAdLoadedNative();
void AdSdk_onRewardAdLoadFailedNative();
void AdSdk_onRewardAdViewedNative();
void AdSdk_onRewardAdCanceledNative();
void AdSdk_onFullAdLoadedNative();
void AdSdk_onFullAdClosedNative(int code);
void AdSdk_onBannerAdLoadedNative();
void AdSdk_onBannerAdLoadFailedNative(int code);
void AdSdk_onBannerAdClickedNative();
void AdSdk_onFullAdLoadFailedNative();
void AdSdk_onBannerAdShownNative();
void AdSdk_onOpenAdLoadedNative();
void AdSdk_onOpenAdClosedNative();
void AdSdk_onOpenAdLoadFailedNative();
void BaseSdk_nativeRunOnGLThread(std::function<void()> runnable);
void GdprSdk_onGDPRShowedNative(bool accepted);
void LoginSdk_onLoginedNative(const std::string& uid, int loginType, int error);
void FirebaseSdk_onRemoteConfigLoadedNative();
void FirebaseSdk_onTestTaskNative();
}  // namespace host_native

// The store's answers. The store bridge of the shop installs the receivers; with none installed
// an answer is dropped.
namespace host_native {
void PaySdk_onPurchaseResultNative(int code, const std::string& text);  // text "skuid|token|title"
void PaySdk_onConsumeResultNative(int code, const std::string& token);
void setStoreReceivers(std::function<void(int, const std::string&)> purchase,
                       std::function<void(int, const std::string&)> consume);
}  // namespace host_native
