/*
 * Reads numbered id and count members of a table row into a reward list, with the rule deciding
 * what happens to ids below 1.
 */
#include "feature/reward/RewardPairs.h"

#include <cstdio>

PropRewardList readRewardPairs(const rapidjson::Value& row, const char* idFormat, const char* countFormat,
                               RewardPairRule rule) {
    PropRewardList rewards;
    if (!row.IsObject()) return rewards;
    // A row holds a few pairs; the bound only stops a runaway table from looping long.
    for (int n = 1; n <= 1000; ++n) {
        char idKey[64], countKey[64];
        std::snprintf(idKey, sizeof(idKey), idFormat, n);
        std::snprintf(countKey, sizeof(countKey), countFormat, n);
        auto id = row.FindMember(idKey), count = row.FindMember(countKey);
        // Existence is tested before the values are read, as the end iterator has no value.
        if (id == row.MemberEnd() || count == row.MemberEnd() || !id->value.IsInt() || !count->value.IsInt())
            break;
        // Skipping moves on to the next number, while a gap ends the list under either rule.
        if (rule == RewardPairRule::SkipNonItems && id->value.GetInt() < 1) continue;
        rewards.push_back({id->value.GetInt(), count->value.GetInt()});
    }
    return rewards;
}
