#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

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

    bool hasRewardShowPending() const { return rewardViewed_ || rewardCancelled_; }
    bool hasFullShowPending() const { return static_cast<bool>(fullAdClosed_); }
    // An ad that the host never ends: the pending show ends as failed (cancelled or closed with 1).
    void failPendingRewardShow();
    void failPendingFullShow();

    static constexpr float kFullAdCloseDelay = 0.5f;

protected:
    AdManager() = default;

    bool isAdMobInit = false;
    bool isShowBannerAd = false;
    int fullAdClosedErrorCode = 0;

private:
    Slot init_, bannerClicked_, rewardLoaded_, rewardLoadFailed_;
    CodeSlot fullAdClosed_;
    Slot fullAdLoaded_;
    std::string fullAdName_;
    Slot rewardViewed_, rewardCancelled_, bannerLoaded_;
    CodeSlot bannerLoadFailed_;
};
