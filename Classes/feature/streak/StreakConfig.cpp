#include "feature/streak/StreakConfig.h"

#include <memory>

#include "data/QZUserDefault.h"

StreakConfig* StreakConfig::getIntance(bool recreate) {
    static std::unique_ptr<StreakConfig> instance;
    if (!instance || recreate) instance.reset(new StreakConfig());
    return instance.get();
}

StreakConfig::StreakConfig() {
    auto* store = QZUserDefault::getInstance();
    displayCnt_ = store->getIntegerForKey("StreakDisplayCnt", 0);
    winCnt_ = store->getIntegerForKey("TAG_StreakWinCnt", 0);
    addCnt_ = store->getIntegerForKey("TAG_StreakAddCnt", 0);
    waitTime_ = store->getIntegerForKey("TAG_StreakWaitTime", 0);
}
