#include "feature/spin/SpinConfigMgr.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

SpinConfigMgr* SpinConfigMgr::getInstance(bool recreate) {
    static std::unique_ptr<SpinConfigMgr> instance;
    if (!instance || recreate) instance.reset(new SpinConfigMgr());
    return instance.get();
}

void SpinConfigMgr::init(const std::function<void()>& callback) {
    auto* files = eng::FileUtils::getInstance();
    const std::string path = files->getDefaultResourceRootPath() + "db/LuckyWheel.json";
    if (files->isFileExist(path))
        tableText_ = files->getStringFromFile(path);
    else
        eng::log("SpinConfigMgr: missing file %s; built-in defaults", path.c_str());
    if (callback) callback();
}
