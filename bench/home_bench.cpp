// The CPU cost of one frame of scrolling the level map: the scroll view's move, the recycling of
// the level nodes and scenery tiles, the drifting clouds and the markers' animations, over a table
// of 1,000 levels, swept from the bottom to the top and back at a finger's speed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "GameMgr.h"
#include "bench/TempFolder.h"
#include "data/GameData.h"
#include "data/LevelConfigMgr.h"
#include "data/QZUserDefault.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ScrollView.h"
#include "ui/home/HomeView.h"
#include "ui/home/MapView.h"
#include "utils/MultiLanguageManager.h"

namespace {

std::string assetRoot() {
    char buf[PATH_MAX] = {0};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string dir = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("./");
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../assets/";
}

void BM_MapScrollFrame(benchmark::State& state) {
    eng::setLogSink([](const std::string&) {});
    const bench_game::TempFolder folder("plombaro-home-bench");
    if (folder.path().empty()) {
        state.SkipWithError("no temporary folder could be made");
        return;
    }
    const std::string& data = folder.path();
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(assetRoot());
    files->addSearchPath(assetRoot() + "720p/");
    files->setWritablePath(data);
    eng::Random::seed(7);
    std::string table = "[";
    for (int i = 1; i <= 1000; ++i) table += (i > 1 ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + "}";
    LevelConfigMgr::getInstance(true)->initWithData(table + "]");
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", std::string(999, '3'));
    GameData::getInstance(true);
    MultiLanguageManager::getInstance()->init("db/language_support.json");
    for (const char* sheet :
         {"res/common/plist/common.plist", "res/home/plist/home.plist", "res/common/plist/lan/english.plist"})
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    HomeView* home = HomeView::create();
    GameMgr::getInstance()->getHomeRootNode()->addChild(home);
    auto* director = eng::Director::getInstance();
    for (int i = 0; i < 180; ++i) director->stepFrame(1.f / 60.f);  // the entry sequence settles
    eng::ui::ScrollView* scroll = home->getMapView()->getScrollView();
    // 1,000 levels are about 63,000 units; a fast finger moves the map some 40 units a frame.
    const float step =
        100.f * 40.f / (scroll->getInnerContainerSize().height - scroll->getContentSize().height);
    float percent = 100.f, direction = -1.f;
    int highest = 0;
    for (auto _ : state) {
        percent += direction * step;
        if (percent <= 0.f || percent >= 100.f) direction = -direction;
        scroll->jumpToPercentVertical(percent);
        director->stepFrame(1.f / 60.f);
        for (eng::Node* node : home->getMapView()->getLevelNodes())
            if (node->isVisible() && node->getTag() > highest) highest = node->getTag();
    }
    // The sweep reached the last level: every node was recycled on the way.
    state.counters["highest_level_shown"] = highest;
    GameMgr::destroyInstance();
    eng::setLogSink(nullptr);
}
BENCHMARK(BM_MapScrollFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
