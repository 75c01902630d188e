#pragma once

#include <rapidjson/document.h>

#include <vector>

// One reward: an item (an ItemId: 1 coins, 2 lives, 101-108 boosters) and how many. Every reward
// list of the feature tables and reward dialogs is a sequence of these, in table order.
struct PropRewardInfo {
    int itemId = 0;
    int count = 0;

    bool operator==(const PropRewardInfo& o) const { return itemId == o.itemId && count == o.count; }
};

using PropRewardList = std::vector<PropRewardInfo>;

// The reward pairs of one table row, read for n = 1, 2, 3, ... under the member names
// itemFormat/countFormat filled with n ("reward%d"/"num%d", "reward%d"/"number%d", ...), until the
// first n whose pair is missing or not both integers. With `skipBelowOne` a pair whose item id is
// below 1 is left out and reading goes on (the daily-task and Christmas tables); without it the pair
// is kept.
PropRewardList readRewardPairs(const rapidjson::Value& row, const char* itemFormat, const char* countFormat,
                               bool skipBelowOne);
