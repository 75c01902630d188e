#include "feature/spin/SpinConfigMgr.h"

#include <memory>

#include "data/DataFiles.h"

SpinConfigMgr* SpinConfigMgr::getInstance(bool recreate) {
    static std::unique_ptr<SpinConfigMgr> instance;
    if (!instance || recreate) instance.reset(new SpinConfigMgr());
    return instance.get();
}

void SpinConfigMgr::init(const std::function<void()>& callback) {
    tableText_ =
        readResourceText("db/LuckyWheel.json");  // empty, with a log line, when missing: built-in defaults
    if (callback) callback();
}
