#pragma once

// What the benchmarks that run the whole game share: where the built asset tree is, and forgetting
// every process-wide service so each run starts as a fresh launch.

#include <unistd.h>

#include <climits>
#include <string>

#include "GameConfig.h"
#include "GameMgr.h"
#include "data/QZUserDefault.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "sdk/AdsDelegate.h"
#include "sdk/GDPRChecker.h"
#include "sdk/JavaCallFuncMgr.h"
#include "utils/Audio.h"
#include "utils/CSHandler.h"
#include "utils/CStrinCfg.h"
#include "utils/MultiLanguageManager.h"
#include "utils/ResMgr.h"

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
    GameMgr::destroyInstance();
    GameConfig::destroyInstance();
    Audio::purgeInstance();
    ResMgr::destroyInstance();
    MultiLanguageManager::destroyInstance();
    CStrinCfg::destroyInstance();
    CSHandler::destroyInstance();
    AdsDelegate::destroyInstance();
    GDPRChecker::destroyInstance();
    JavaCallFuncMgr::destroyInstance();
    QZUserDefault::destroyInstance();
    eng::MainThreadQueue::instance().clear();
    eng::Director::reset();
    eng::NotificationCenter::destroyInstance();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::AutoreleasePool::current().clear();
}

}  // namespace bench_game
