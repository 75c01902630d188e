#include "feature/christmas/ChristmasMgr.h"

#include <memory>

#include "data/DataFiles.h"

ChristmasMgr* ChristmasMgr::getInstance(bool recreate) {
    static std::unique_ptr<ChristmasMgr> instance;
    if (!instance || recreate) instance.reset(new ChristmasMgr());
    return instance.get();
}

void ChristmasMgr::loadLocalConfigs(const std::function<void()>& callback) {
    tableText_ = readResourceText(
        "db/ChristmasEvent.json");  // empty, with a log line, when missing: built-in defaults
    if (callback) callback();
}
