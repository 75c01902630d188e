#pragma once

#include <vector>

#include "feature/reward/PropRewardInfo.h"

// One day of the seven-day login cycle and what it gives.
struct DailyReward {
    int id = 0;
    std::vector<PropRewardInfo> rewards;
};

// Which day of the cycle the bonus dialog shows and whether it can be claimed, from today's day
// number, the day of the last claim (0 before the first) and the saved next day of the cycle.
struct DailyBonusDay {
    int dayIndex = 0;  // 0..6: the day claimable today, or the day claimed today
    bool canClaim = false;

    static DailyBonusDay of(int today, int lastClaimDay, int savedIndex);
};
