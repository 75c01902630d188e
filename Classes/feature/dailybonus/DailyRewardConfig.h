#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "feature/dailybonus/DailyReward.h"

// The daily bonus table "db/DailyBonus.json": entry i is day i + 1 of the seven-day cycle. Rebuilt
// by the start-up configuration chain; the bonus dialog reads it.
class DailyRewardConfig {
public:
    static constexpr int kCycleDays = 7;

    // false: the existing instance (built on first use); true: a new, empty one in place of the old.
    static DailyRewardConfig* getInstance(bool recreate = false);

    // Reads the table unless it already holds days, then runs `callback` when set.
    void load(const std::function<void()>& callback);
    // The days of a table text; a text that does not parse gives none.
    static std::vector<DailyReward> parse(const std::string& text);

    std::vector<DailyReward> getDailyRewards() const { return dailyRewards_; }
    void setDailyRewards(std::vector<DailyReward> days) { dailyRewards_ = std::move(days); }
    const std::string& getTableText() const { return tableText_; }

private:
    std::string tableText_;
    std::vector<DailyReward> dailyRewards_;
};
