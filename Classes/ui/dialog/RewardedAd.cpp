/*
 * Plays a rewarded ad if one is loaded and turns its result code into one of two optional
 * callbacks.
 */
#include "ui/dialog/RewardedAd.h"

#include "sdk/AdsDelegate.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

void showRewardedAd(const std::string& reason, std::function<void()> granted, std::function<void()> refused) {
    AdsDelegate* ads = AdsDelegate::getInstance();
    if (!ads->isRewardAdsLoaded()) {
        if (refused) refused();
        if (!ads->checkAndTipsGDPR()) showToast(getLocalString("ads_loading_tip"));
        return;
    }
    // The reason is set before the ad is shown, so it already applies to this showing.
    if (!reason.empty()) ads->setVideoAdsReason(reason);
    ads->showRewardAds(
        [granted = std::move(granted), refused = std::move(refused)](int code, const std::string&) {
            // An empty callback is skipped, so a caller may pass nullptr for either.
            if (code == 0) {
                if (granted) granted();
                return;
            }
            showToast(getLocalString("ads_reward_earn_fail"));
            if (refused) refused();
        });
}
