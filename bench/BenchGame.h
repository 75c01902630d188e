#pragma once

// What the benchmarks that run the whole game share: where the built asset tree is, and forgetting
// every process-wide service so each run starts as a fresh launch.

#include <unistd.h>

#include <climits>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/GameServices.h"

namespace bench_game {

// The asset tree the build made beside the benchmark programs.
inline std::string assetRoot() {
    char buf[PATH_MAX] = {0};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string dir = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("./");
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../assets/";
}

inline void forgetGame() {
    game_services::forget();
    eng::Director::reset();
    eng::NotificationCenter::destroyInstance();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::destroyInstance();
    eng::AutoreleasePool::current().clear();
}

}  // namespace bench_game
