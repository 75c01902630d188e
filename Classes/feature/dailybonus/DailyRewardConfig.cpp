#include "feature/dailybonus/DailyRewardConfig.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

DailyRewardConfig* DailyRewardConfig::getInstance(bool recreate) {
    static std::unique_ptr<DailyRewardConfig> instance;
    if (!instance || recreate) instance.reset(new DailyRewardConfig());
    return instance.get();
}

void DailyRewardConfig::load(const std::function<void()>& callback) {
    auto* files = eng::FileUtils::getInstance();
    const std::string path = files->getDefaultResourceRootPath() + "db/DailyBonus.json";
    if (files->isFileExist(path))
        tableText_ = files->getStringFromFile(path);
    else
        eng::log("DailyRewardConfig: missing file %s; built-in defaults", path.c_str());
    if (callback) callback();
}
