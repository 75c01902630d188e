#include "feature/dailytasks/DailyTasksMgr.h"

#include <memory>

#include "data/DataFiles.h"

DailyTasksMgr* DailyTasksMgr::getInstance(bool recreate) {
    static std::unique_ptr<DailyTasksMgr> instance;
    if (!instance || recreate) instance.reset(new DailyTasksMgr());
    return instance.get();
}

void DailyTasksMgr::loadLocalConfigs(const std::function<void()>& callback) {
    tableText_ = readResourceText(
        "db/DailyTasksConfig.json");  // empty, with a log line, when missing: built-in defaults
    if (callback) callback();
}
