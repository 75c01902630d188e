#include "ui/game/PropConfig.h"

#include <memory>

#include "data/DataFiles.h"

PropConfig* PropConfig::getInstance(bool recreate) {
    static std::unique_ptr<PropConfig> instance;
    if (!instance || recreate) instance.reset(new PropConfig());
    return instance.get();
}

void PropConfig::loadConfig(const std::function<void()>& callback) {
    tableText_ = readResourceText("db/item.json");  // empty, with a log line, when missing: built-in defaults
    if (callback) callback();
}
