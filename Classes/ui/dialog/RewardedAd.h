#pragma once

#include <functional>
#include <string>

// A rewarded ad for a level dialog. A watched ad runs `granted`; a failed or cancelled one shows
// "ads_reward_earn_fail" and runs `refused`; with no ad loaded the consent tip (or, without one,
// "ads_loading_tip") shows and `refused` runs at once. An empty reason keeps the placement set
// before. The callbacks go with the ad service's one pending reward callback: a dialog that leaves
// cancels it by replacing that callback.
void showRewardedAd(const std::string& reason, std::function<void()> granted, std::function<void()> refused);
