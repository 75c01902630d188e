#include <gtest/gtest.h>

#include <functional>

#include "AppFixture.h"
#include "data/LevelConfigMgr.h"
#include "data/LevelDataMgr.h"
#include "engine/render/TextureCache.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/christmas/ChristmasMgr.h"
#include "feature/starbox/StarBoxDataMgr.h"
#include "feature/streak/StreakConfig.h"
#include "ui/game/PropConfig.h"
#include "ui/home/HomeView.h"

namespace {

// The managers the chain rebuilds, in the order their steps come; the chain rebuilds each by
// discarding the old instance, so a new address shows the step ran (old ones are freed, so the
// addresses are only compared with the one taken just before).
struct Probe {
    const char* name;
    int tick;  // the tick (1-based) at which it is rebuilt
    std::function<const void*()> current;
};

class ConfigChainTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        mgr();
    }
    std::vector<Probe> probes() {
        return {{"GameData", 1, [] { return (const void*)GameData::getInstance(false); }},
                {"LevelConfigMgr", 2, [] { return (const void*)LevelConfigMgr::getInstance(false); }},
                {"StarBoxDataMgr", 3, [] { return (const void*)StarBoxDataMgr::getInstance(false); }},
                {"LevelDataMgr", 4, [] { return (const void*)LevelDataMgr::getInstance(false); }},
                {"ChallengeConfigMgr", 5, [] { return (const void*)ChallengeConfigMgr::getInstance(false); }},
                {"ChristmasMgr", 6, [] { return (const void*)ChristmasMgr::getInstance(false); }},
                {"PropConfig", 9, [] { return (const void*)PropConfig::getInstance(false); }},
                {"StreakConfig", 13, [] { return (const void*)StreakConfig::getIntance(false); }}};
    }
};

TEST_F(ConfigChainTest, ThirteenTicksOneStepEachInOrderThenTheCallbackOnce) {
    int calls = 0;
    void* argument = nullptr;
    mgr()->startLoadConfigs([&](void* arg) {
        ++calls;
        argument = arg;
    });
    std::vector<Probe> list = probes();
    std::vector<const void*> before;
    for (auto& p : list) before.push_back(p.current());
    for (int tick = 1; tick <= 13; ++tick) {
        std::vector<const void*> now;
        for (auto& p : list) now.push_back(p.current());
        GameData::getInstance(false)->setCurScore(123);  // a fresh saved state starts at 0
        step();
        for (size_t i = 0; i < list.size(); ++i) {
            const bool changed =
                i == 0 ? GameData::getInstance(false)->getCurScore() != 123 : list[i].current() != now[i];
            EXPECT_EQ(changed, list[i].tick == tick) << list[i].name << " at tick " << tick;
        }
        EXPECT_EQ(countOf("noti_init_config_finish"), tick == 13 ? 1 : 0) << "tick " << tick;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(argument, mgr());
    EXPECT_EQ(mgr()->getConfigStep(), 0);
    stepFrames(20);
    EXPECT_EQ(countOf("noti_init_config_finish"), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ConfigChainTest, AfterACloudRestoreTheLobbyRerunsTheChainBeforeTheHomeScreen) {
    // Pictures decode on the frame after they are asked for, so the home screen comes at the same
    // frame however busy the machine is.
    eng::TextureCache::getInstance()->setSteppedDecode(true);
    mgr()->setReloadConfig(true);
    mgr()->startLobby(true);
    // The wait screen loads the home resources, then the chain runs, then the home screen comes.
    int frames = 0;
    while (mgr()->getHomeRootNode()->getChildren().empty() && frames < 600) {
        step();
        ++frames;
    }
    ASSERT_EQ(mgr()->getHomeRootNode()->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<HomeView*>(mgr()->getHomeRootNode()->getChildren()[0]), nullptr);
    EXPECT_EQ(countOf("noti_init_config_finish"), 1);
    EXPECT_FALSE(mgr()->getReloadConfig());
}

}  // namespace
