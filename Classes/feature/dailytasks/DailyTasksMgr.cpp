#include "feature/dailytasks/DailyTasksMgr.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

DailyTasksMgr* DailyTasksMgr::getInstance(bool recreate) {
    static std::unique_ptr<DailyTasksMgr> instance;
    if (!instance || recreate) instance.reset(new DailyTasksMgr());
    return instance.get();
}

void DailyTasksMgr::loadLocalConfigs(const std::function<void()>& callback) {
    auto* files = eng::FileUtils::getInstance();
    const std::string path = files->getDefaultResourceRootPath() + "db/DailyTasksConfig.json";
    if (files->isFileExist(path))
        tableText_ = files->getStringFromFile(path);
    else
        eng::log("DailyTasksMgr: missing file %s; built-in defaults", path.c_str());
    if (callback) callback();
}
