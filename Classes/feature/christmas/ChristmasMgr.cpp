#include "feature/christmas/ChristmasMgr.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

ChristmasMgr* ChristmasMgr::getInstance(bool recreate) {
    static std::unique_ptr<ChristmasMgr> instance;
    if (!instance || recreate) instance.reset(new ChristmasMgr());
    return instance.get();
}

void ChristmasMgr::loadLocalConfigs(const std::function<void()>& callback) {
    auto* files = eng::FileUtils::getInstance();
    const std::string path = files->getDefaultResourceRootPath() + "db/ChristmasEvent.json";
    if (files->isFileExist(path))
        tableText_ = files->getStringFromFile(path);
    else
        eng::log("ChristmasMgr: missing file %s; built-in defaults", path.c_str());
    if (callback) callback();
}
