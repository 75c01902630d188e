#pragma once

#include <functional>
#include <string>

namespace eng {
class Ref;
}

// How a rewarded ad that does not pay is told to the player. Every offer uses the defaults except
// the daily bonus (a plain "ads_loading_tip", and silence after an unpaid ad) and the challenge
// calendar (which plays the day whatever the ad did, so it has nothing to regret).
struct RewardedAdTips {
    bool consentTip = true;  // none ready: the consent tip where it applies, else "ads_loading_tip"
    bool failToast = true;   // shown but not paid: "ads_reward_earn_fail"
};

// A rewarded ad offered by `owner` (a view, the board) for a reward. A watched ad runs `granted`;
// one that did not pay tells the player so and runs `refused`; with none ready the tip shows and
// `refused` runs at once. `beforeShow` runs only when the ad is ready, just before it shows. An
// empty reason keeps the placement set before. The result reaches the owner only while it lives and
// is in the scene: an owner that leaves gets nothing.
void showRewardedAd(eng::Ref* owner, const std::string& reason, std::function<void()> granted,
                    std::function<void()> refused, RewardedAdTips tips = {},
                    std::function<void()> beforeShow = {});

// What the player is told when no rewarded ad can be shown: the consent tip, or "ads_loading_tip".
void tipRewardedAdNotReady();
