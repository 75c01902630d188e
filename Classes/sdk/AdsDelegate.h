#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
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

    // (0,"ok") watched to the reward, (1,"fail") cancelled or failed to show; exactly one result.
    void showRewardAds(AdsResultCallback callback);
    // (1,"fail") at once when none is ready or it is not due; else the close result, (2,"fore") when
    // the game comes back while it is still open.
    void showInterstitialAds(AdsResultCallback callback);

    void addInterstitialAdsClosedListener(AdsResultCallback callback);  // empty cancels
    void addRewardAdsClosedListener(AdsResultCallback callback);        // empty cancels
    void addAdsClickedListener(std::function<void(const std::string&)> listener);
    void addBannerAdsShowListener(std::function<void()> listener);

    float getBannerHeightPixels();
    void setAttribution(const std::string& attribution) { attribution_ = attribution; }
    const std::string& getAttribution() const { return attribution_; }
    bool checkAndTipsGDPR();  // shows the consent tip and answers true when consent is not full
    void requestATT() {}
    void setTestMode(bool) {}

    int64_t getNextInterstitialTime() const { return nextInterstitialTime_; }
    void updateInterstitialAdWaitTime();

private:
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
    int nowLevel() const;

    std::string videoAdsReason_;
    AdsResultCallback initCallback_, interstitialClosedCallback_, rewardClosedCallback_;
    std::function<void(const std::string&)> adsClickedListener_;
    std::function<void()> bannerShowListener_;
    int64_t nextInterstitialTime_ = 0;  // 64-bit: seconds since the epoch outlive 2038
    std::string attribution_ = "level";
};
