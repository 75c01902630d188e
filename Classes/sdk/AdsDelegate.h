#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "sdk/AdsResultCode.h"

// The game's ad service: loads and shows rewarded ads, interstitials and banners, turns the host's
// answers into (code, text) results handed through the host-callback queue, paces interstitials,
// keeps the saved ad counters and sends the ad analytics events.
class AdsDelegate : public eng::Ref {
public:
    static AdsDelegate* getInstance();
    static void destroyInstance();  // tests

    ~AdsDelegate() override;
    virtual std::string getVideoAdsReason() const { return videoAdsReason_; }
    virtual void setVideoAdsReason(std::string reason) { videoAdsReason_ = std::move(reason); }

    // Called once each, with the platform text, when an interstitial or a rewarded ad has been shown.
    std::function<void(const std::string&)> interstitialAdsShowedListener;
    std::function<void(const std::string&)> rewardAdsShowedListener;

    void initAds(AdsResultCallback callback);
    bool hasInitAds();
    void loadRewardAds();
    void loadInterstitialAds();
    void loadBannerAds();
    bool isRewardAdsLoaded();
    bool isInterstitialAdsLoaded();
    bool isBannerAdsLoaded();
    void showBannerAds(bool visible);
    void removeBannerAds() {}

    // A result callback may belong to an owner: it is then delivered only while the owner lives,
    // and only the owner can cancel it (a view's own are cancelled when it leaves the scene). A
    // callback without an owner is kept until it is delivered or replaced.

    // (0,"ok") watched to the reward, (1,"fail") cancelled or failed to show; exactly one result.
    void showRewardAds(AdsResultCallback callback, eng::Ref* owner = nullptr);
    // (1,"fail") at once when none is ready or it is not due; else the close result, (2,"fore") when
    // the game comes back while it is still open.
    void showInterstitialAds(AdsResultCallback callback, eng::Ref* owner = nullptr);

    // Replace the pending callback; an empty one cancels the pending callback of the same owner
    // (without an owner: only one that has none), never another caller's.
    void addInterstitialAdsClosedListener(AdsResultCallback callback, eng::Ref* owner = nullptr);
    void addRewardAdsClosedListener(AdsResultCallback callback, eng::Ref* owner = nullptr);
    static void cancelCallbacksOf(eng::Ref* owner);  // both kinds; nothing before the service exists
    bool hasPendingRewardAd() const;                 // a rewarded ad's result is awaited by a live caller
    void addAdsClickedListener(std::function<void(const std::string&)> listener);
    void addBannerAdsShowListener(std::function<void()> listener);

    float getBannerHeightPixels();
    void setAttribution(const std::string& attribution) { attribution_ = attribution; }
    const std::string& getAttribution() const { return attribution_; }
    bool checkAndTipsGDPR();  // shows the consent tip and answers true when consent is not full
    void requestATT() {}
    void setTestMode(bool) {}

    // A rewarded ad watched for nothing, its result logged: what the desktop host's developer key asks
    // for by posting "debug_watch_reward_ads". With none ready it loads one; it never takes the place
    // of an ad whose result a caller waits on, and the placement of the game's next ad stays.
    void watchDebugRewardedAd();

    int64_t getNextInterstitialTime() const { return nextInterstitialTime_; }
    void updateInterstitialAdWaitTime();

private:
    // One pending result callback and the caller it belongs to.
    struct PendingResult {
        AdsResultCallback callback;
        eng::WeakRef<eng::Ref> owner;
        bool owned = false;

        void set(AdsResultCallback fn, eng::Ref* by);
        void cancel(eng::Ref* by);  // only the owner's own (or, by none, an unowned one)
        bool live() const { return callback && (!owned || owner.get()); }
        void fire(int code, const std::string& text);  // once, and only to a live owner
    };

    friend class eng::Singleton<AdsDelegate>;
    AdsDelegate();
    void onInitAdsCompleted(int code, const std::string& text);
    void onRewardAdsClosed(int code, const std::string& text);
    void onRewardAdsShowed(const std::string& platform);
    void onInterstitialAdsClosedCode(int code);
    void onInterstitialAdsShowed(const std::string& platform);
    void onInterstitialAdsClosed(int code, const std::string& text);
    void onBannerAdsShowed();
    void onAdsClicked(const std::string& text);
    void onEnterForeground(eng::Ref*);
    void onDebugRewardedAd(eng::Ref*) { watchDebugRewardedAd(); }
    int nowLevel() const;

    std::string videoAdsReason_;
    AdsResultCallback initCallback_;
    PendingResult interstitialClosed_, rewardClosed_;
    std::function<void(const std::string&)> adsClickedListener_;
    std::function<void()> bannerShowListener_;
    int64_t nextInterstitialTime_ = 0;  // 64-bit: seconds since the epoch outlive 2038
    std::string attribution_ = "level";
};
