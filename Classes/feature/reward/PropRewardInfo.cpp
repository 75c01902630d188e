/*
 * Collects numbered item and count members of a table row into a reward list, stopping at the
 * first incomplete pair.
 */
#include "feature/reward/PropRewardInfo.h"

#include <cstdio>

namespace {

// Null stands both for a missing member and for one that is no int, so the caller needs one test.
// The row must be an object.
const rapidjson::Value* intMember(const rapidjson::Value& row, const char* name) {
    auto it = row.FindMember(name);
    return it != row.MemberEnd() && it->value.IsInt() ? &it->value : nullptr;
}

}  // namespace

PropRewardList readRewardPairs(const rapidjson::Value& row, const char* itemFormat, const char* countFormat,
                               bool skipBelowOne) {
    std::vector<PropRewardInfo> out;
    if (!row.IsObject()) return out;
    char itemKey[32];
    char countKey[32];
    // A row holds a handful of pairs; the bound only keeps a hostile table from looping long.
    for (int n = 1; n < 1000; ++n) {
        std::snprintf(itemKey, sizeof itemKey, itemFormat, n);
        std::snprintf(countKey, sizeof countKey, countFormat, n);
        const rapidjson::Value* item = intMember(row, itemKey);
        const rapidjson::Value* count = intMember(row, countKey);
        if (!item || !count) break;
        // Only this pair is dropped: ids 101, 0, 102 give two rewards.
        if (skipBelowOne && item->GetInt() < 1) continue;
        out.push_back({item->GetInt(), count->GetInt()});
    }
    return out;
}
