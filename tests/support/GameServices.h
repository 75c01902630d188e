#pragma once

// The game's process-wide services, let go so that the next launch in the same process starts as a
// fresh one: shared by the app test fixture and the benchmarks that run the whole game.

#include "GameConfig.h"
#include "GameMgr.h"
#include "data/QZUserDefault.h"
#include "engine/platform/MainThreadQueue.h"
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

namespace game_services {

inline void forget() {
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
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
}

}  // namespace game_services
