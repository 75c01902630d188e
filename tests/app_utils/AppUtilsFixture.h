#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "data/QZUserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/EngineFixture.h"
#include "utils/Audio.h"
#include "utils/CSHandler.h"
#include "utils/CStrinCfg.h"
#include "utils/MultiLanguageManager.h"
#include "utils/ResMgr.h"

// The engine fixture with the game's own process-wide services started afresh for each test, and
// the asset tree's 720p folder on the search path as the game puts it there at launch.
class AppUtilsFixture : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        forget();
        eng::FileUtils::getInstance()->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/720p/");
    }
    void TearDown() override {
        forget();
        EngineFixture::TearDown();
    }
    static void forget() {
        Audio::purgeInstance();
        ResMgr::destroyInstance();
        MultiLanguageManager::destroyInstance();
        CStrinCfg::destroyInstance();
        CSHandler::destroyInstance();
        QZUserDefault::destroyInstance();
        eng::MainThreadQueue::instance().clear();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
    }
    // Steps frames until `done` holds, for loads decoded on the texture cache's worker thread; a
    // bounded wait, false when it never holds.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    static std::string fixture(const std::string& path) {
        return std::string(PLOMBARO_FIXTURES) + "/" + path;
    }
};
