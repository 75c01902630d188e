#include "feature/shop/ShopConfigMgr.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

ShopConfigMgr* ShopConfigMgr::getInstance(bool recreate) {
    static std::unique_ptr<ShopConfigMgr> instance;
    if (!instance || recreate) instance.reset(new ShopConfigMgr());
    return instance.get();
}

void ShopConfigMgr::init(const std::function<void()>& callback) {
    auto* files = eng::FileUtils::getInstance();
    const std::string path = files->getDefaultResourceRootPath() + "db/Shop.json";
    if (files->isFileExist(path))
        tableText_ = files->getStringFromFile(path);
    else
        eng::log("ShopConfigMgr: missing file %s; built-in defaults", path.c_str());
    if (callback) callback();
}
