#pragma once

#include <vector>

// One reward: an item (an ItemId: 1 coins, 2 lives, 101-108 boosters) and how many. Every reward
// list of the feature tables and reward dialogs is a sequence of these, in table order.
struct PropRewardInfo {
    int itemId = 0;
    int count = 0;

    bool operator==(const PropRewardInfo& o) const { return itemId == o.itemId && count == o.count; }
};

using PropRewardList = std::vector<PropRewardInfo>;
