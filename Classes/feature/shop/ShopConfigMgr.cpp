#include "feature/shop/ShopConfigMgr.h"

#include <memory>

#include "data/DataFiles.h"

ShopConfigMgr* ShopConfigMgr::getInstance(bool recreate) {
    static std::unique_ptr<ShopConfigMgr> instance;
    if (!instance || recreate) instance.reset(new ShopConfigMgr());
    return instance.get();
}

void ShopConfigMgr::init(const std::function<void()>& callback) {
    tableText_ = readResourceText("db/Shop.json");  // empty, with a log line, when missing: built-in defaults
    if (callback) callback();
}
