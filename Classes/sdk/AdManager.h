#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"

// The thin layer over the host's ad facade: one pending callback per kind of host event, each
// fired at most once.
class AdManager : public eng::Ref {
public:
    using Slot = std::function<void()>;
    using CodeSlot = std::function<void(int code)>;

    static AdManager* getInstance();
    static void destroyInstance();  // tests

    ~AdManager() override;
    virtual void init();
    virtual bool getIsAdMobInit() const { return isAdMobInit; }
    virtual void setIsAdMobInit(bool value) { isAdMobInit = value; }
    virtual bool getIsShowBannerAd() const { return isShowBannerAd; }
    virtual void setIsShowBannerAd(bool value) { isShowBannerAd = value; }
    virtual int getFullAdClosedErrorCode() const { return fullAdClosedErrorCode; }
    virtual void setFullAdClosedErrorCode(int code) { fullAdClosedErrorCode = code; }

    void initAds(Slot initialised);
    bool hasInitAds();
    bool isRewardAdLoaded();
    bool isFullAdLoaded();
    bool isBannerAdLoaded();
    bool isBannerAdVisible();
    float getBannerAdHeight();
    void setWinWidth(int width);
    void setAdmobVolumeEnable(bool enable);
    void showRewardAd();
    void showFullAd();

    void loadRewardAd(Slot loaded, Slot failed);
    void loadBannerAd(Slot loaded, CodeSlot failed);
    void loadFullAd(Slot loaded);
    void showRewardAdVideo(Slot viewed, Slot cancelled);
    void showFullAdVideo(CodeSlot closed, const std::string& name);
    void showBannerAd();
    void setBannerAdVisible(bool visible);

    // What the host's answers do to the slots.
    void onAdInitialized();
    void onRewardAdLoaded();
    void onRewardAdLoadFailed();
    void onRewardAdViewed();
    void onRewardAdCanceled();
    void onFullAdLoaded();
    void onFullAdClosed(int code);  // fires the closed slot 0.5 s later on the engine scheduler
    void onBannerAdLoaded();
    void onBannerAdLoadFailed(int code);
    void onBannerAdClicked();

    // A shown ad the host never ends (no viewed, cancelled or closed answer while the game stays in
    // the foreground for kShowTimeout) ends as a cancelled rewarded ad or an interstitial closed
    // with 1, so every show has exactly one result. A real ad takes the game to the background
    // while it plays, which holds the clock.
    bool isAwaitingShowAnswer() const { return awaitingReward_ || awaitingFull_; }
    static constexpr float kShowTimeout = 60.f;

    static constexpr float kFullAdCloseDelay = 0.5f;

protected:
    friend class eng::Singleton<AdManager>;
    AdManager();

    bool isAdMobInit = false;
    bool isShowBannerAd = false;
    int fullAdClosedErrorCode = 0;

private:
    void armShowWatchdog();
    void disarmShowWatchdog();
    void onShowTimeout();
    void onEnterBackground(eng::Ref*);
    void onEnterForeground(eng::Ref*);

    bool awaitingReward_ = false;
    bool awaitingFull_ = false;
    Slot init_, bannerClicked_, rewardLoaded_, rewardLoadFailed_;
    CodeSlot fullAdClosed_;
    Slot fullAdLoaded_;
    std::string fullAdName_;
    Slot rewardViewed_, rewardCancelled_, bannerLoaded_;
    CodeSlot bannerLoadFailed_;
};
