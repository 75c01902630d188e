#pragma once

// Reads or writes the saved state of a data folder as the game keeps it, outside any run: shared by
// the suites that run the game binary and check what it left behind.

#include <functional>
#include <string>

#include "data/QZUserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace saved_state {

inline void with(const std::string& dataDir, const std::function<void(QZUserDefault*)>& use) {
    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    use(QZUserDefault::getInstance());
    QZUserDefault::destroyInstance();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::destroyInstance();
}

}  // namespace saved_state
