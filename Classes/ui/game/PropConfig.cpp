#include "ui/game/PropConfig.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

PropConfig* PropConfig::getInstance(bool recreate) {
    static std::unique_ptr<PropConfig> instance;
    if (!instance || recreate) instance.reset(new PropConfig());
    return instance.get();
}

void PropConfig::loadConfig(const std::function<void()>& callback) {
    auto* files = eng::FileUtils::getInstance();
    const std::string path = files->getDefaultResourceRootPath() + "db/item.json";
    if (files->isFileExist(path))
        tableText_ = files->getStringFromFile(path);
    else
        eng::log("PropConfig: missing file %s; built-in defaults", path.c_str());
    if (callback) callback();
}
