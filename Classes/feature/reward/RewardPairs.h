#pragma once

#include <rapidjson/document.h>

#include "feature/reward/PropRewardInfo.h"

// How a table row's reward pairs end: at the first pair that is missing or not two integers
// (shop, star chests, daily bonus, lucky wheel), or the same but with pairs whose item id is below 1
// skipped on the way (daily tasks, Christmas gifts).
enum class RewardPairRule { StopAtGap, SkipNonItems };

// The pairs idFormat/countFormat filled with 1, 2, 3 ... ("reward%d"/"num%d") of one table row.
PropRewardList readRewardPairs(const rapidjson::Value& row, const char* idFormat, const char* countFormat,
                               RewardPairRule rule);
