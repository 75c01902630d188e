/*
 * Turns the daily bonus table into a list of days and works out which day of the cycle applies.
 * load fills the list once and keeps it, parse drops what it cannot use and keeps the rest, and
 * DailyBonusDay::of calculates from its three arguments alone, changing no saved value.
 */
#include "feature/dailybonus/DailyRewardConfig.h"

#include <rapidjson/document.h>

#include <memory>

#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "utils/Global_Func.h"

namespace {

const char* const kTable = "db/DailyBonus.json";

}  // namespace

DailyBonusDay DailyBonusDay::of(int today, int lastClaimDay, int savedIndex) {
    DailyBonusDay day;
    // With today 100 and saved index 3, a last claim on day 99 offers index 3, and one on day 98
    // starts again at 0.
    day.dayIndex = savedIndex;
    if (lastClaimDay < today) {
        day.canClaim = true;
        if (today - lastClaimDay > 1) day.dayIndex = 0;  // a day missed, or never claimed
    } else if (lastClaimDay == today) {
        // The saved index already points to the next day, so the day claimed today is one before
        // it: 4 gives 3, and 0 wraps to 6. A saved 7 gives 6 today and, being out of range, 0
        // tomorrow.
        day.dayIndex = savedIndex == 0 ? DailyRewardConfig::kCycleDays - 1 : savedIndex - 1;
    }
    // A last claim after today (the clock was set back): nothing to claim until that day has passed.
    if (day.dayIndex < 0 || day.dayIndex >= DailyRewardConfig::kCycleDays) day.dayIndex = 0;
    return day;
}

DailyRewardConfig* DailyRewardConfig::getInstance(bool recreate) {
    return recreate ? eng::Singleton<DailyRewardConfig>::rebuild() : eng::Singleton<DailyRewardConfig>::get();
}

void DailyRewardConfig::load(const std::function<void()>& callback) {
    if (!dailyRewards_.empty()) {
        if (callback) callback();
        return;
    }
    asyn_load_string(kTable, [this](const std::string& text) {
        tableText_ = text;
        dailyRewards_ = parse(text);
        if (dailyRewards_.size() < static_cast<size_t>(kCycleDays))
            eng::log("%s: %zu days, the cycle has %d", kTable, dailyRewards_.size(), kCycleDays);
    });
    if (callback) callback();
}

std::vector<DailyReward> DailyRewardConfig::parse(const std::string& text) {
    std::vector<DailyReward> days;
    rapidjson::Document doc;
    std::string error = "not a JSON array";
    if (!eng::parseJson(doc, text, &error) || !doc.IsArray()) {
        eng::log("%s: %s, no daily bonus", kTable, error.c_str());
        return days;
    }
    for (const auto& row : doc.GetArray()) {
        if (!row.IsObject()) continue;
        DailyReward day;
        auto id = row.FindMember("id");
        if (id != row.MemberEnd() && id->value.IsInt()) day.id = id->value.GetInt();
        for (const PropRewardInfo& reward : readRewardPairs(row, "reward%d", "number%d", false)) {
            if (reward.itemId < 1 || reward.count < 1) {
                eng::log("%s: day %zu: a reward of item %d x %d dropped (both must be 1 or more)", kTable,
                         days.size() + 1, reward.itemId, reward.count);
                continue;
            }
            day.rewards.push_back(reward);
        }
        // Kept even when no reward is left, because the position in the list is the day and a gap
        // would shift the later ones.
        days.push_back(std::move(day));
    }
    return days;
}
