/*
 * Runs one rewarded-ad offer: a readiness check that may end it at once, then the placement
 * reason, the caller's hook and the showing, whose outcome comes back later as a code and picks
 * one of the two callbacks.
 */
#include "sdk/RewardedAd.h"

#include "sdk/AdsDelegate.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

void tipRewardedAdNotReady() {
    if (!AdsDelegate::getInstance()->checkAndTipsGDPR()) showToast(getLocalString("ads_loading_tip"));
}

void showRewardedAd(eng::Ref* owner, const std::string& reason, std::function<void()> granted,
                    std::function<void()> refused, RewardedAdTips tips, std::function<void()> beforeShow) {
    AdsDelegate* ads = AdsDelegate::getInstance();
    if (!ads->isRewardAdsLoaded()) {
        if (tips.consentTip)
            tipRewardedAdNotReady();
        else
            showToast(getLocalString("ads_loading_tip"));
        if (refused) refused();
        return;
    }
    // Both steps wait until an ad is known to be ready, so an offer that ends early leaves the
    // placement reason as it was.
    if (!reason.empty()) ads->setVideoAdsReason(reason);
    if (beforeShow) beforeShow();
    ads->showRewardAds(
        [granted = std::move(granted), refused = std::move(refused), failToast = tips.failToast](
            int code, const std::string&) {
            if (code == ADS_RESULT_OK) {
                if (granted) granted();
                return;
            }
            if (failToast) showToast(getLocalString("ads_reward_earn_fail"));
            if (refused) refused();
        },
        owner);
}
