#include "feature/dailybonus/DailyRewardConfig.h"

#include <memory>

#include "data/DataFiles.h"

DailyRewardConfig* DailyRewardConfig::getInstance(bool recreate) {
    static std::unique_ptr<DailyRewardConfig> instance;
    if (!instance || recreate) instance.reset(new DailyRewardConfig());
    return instance.get();
}

void DailyRewardConfig::load(const std::function<void()>& callback) {
    tableText_ =
        readResourceText("db/DailyBonus.json");  // empty, with a log line, when missing: built-in defaults
    if (callback) callback();
}
