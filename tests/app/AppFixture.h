#pragma once

#include <string>
#include <vector>

#include "GameConfig.h"
#include "GameMgr.h"
#include "data/GameData.h"
#include "data/QZUserDefault.h"
#include "engine/base/Value.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "sdk/AdsDelegate.h"
#include "sdk/GDPRChecker.h"
#include "sdk/JavaCallFuncMgr.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameServices.h"
#include "utils/Audio.h"
#include "utils/CSHandler.h"
#include "utils/CStrinCfg.h"
#include "utils/DataDecodeFun.h"
#include "utils/MultiLanguageManager.h"
#include "utils/ResMgr.h"

// The engine fixture with the game's process-wide services new for each test: the game manager
// builds its own scene (with the touch gate) on first use, the asset tree's 720p folder is on the
// search path, and every analytics event sent to the host is recorded.
class AppFixture : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        forget();
        // The game manager makes the scene itself, as at launch.
        eng::Director::reset();
        auto* files = eng::FileUtils::getInstance();
        files->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/720p/");
        files->setDataDecodeFun(wkp_DataDecodeFun);
        files->setEnableDataCrypto("png", kDataCryptoKey);
        files->setEnableDataCrypto("jpg", kDataCryptoKey);
        eng::HostBridge::instance().setCallObserver([this](const eng::HostBridge::Call& call) {
            methods_.push_back(call.method);
            if (call.method.compare(0, 8, "logEvent") == 0 && !call.args.empty())
                events_.push_back(call.args[0].asString());
        });
        GameData::getInstance(true);
    }
    void TearDown() override {
        GameMgr::destroyInstance();
        eng::HostBridge::instance().clear();
        forget();
        EngineFixture::TearDown();
    }
    static void forget() { game_services::forget(); }

    GameMgr* mgr() { return GameMgr::getInstance(); }
    eng::Scene* gameScene() { return mgr()->getScene(); }
    int eventCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : events_) n += e == name;
        return n;
    }
    const std::vector<std::string>& events() const { return events_; }
    int methodCount(const std::string& method) const {
        int n = 0;
        for (const auto& m : methods_) n += m == method;
        return n;
    }
    void loadCommonSheet() {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/common.plist");
    }

private:
    std::vector<std::string> events_;   // analytics event names sent to the host
    std::vector<std::string> methods_;  // every host method called
};
