// The cost of starting the game headless, from launch to the first screen: the frames it takes and
// the CPU time each of them costs (loading screen, resource loader, configuration chain, consent
// steps and the first screen's build), on a fresh data folder as on a first run. It starts as
// `plombaro --headless` does: pictures decode at the next frame and sound goes to the dummy
// driver, so the count of frames is the game's own (level 1 at frame 83 today), whatever the
// machine.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "AppDelegate.h"
#include "GameConfig.h"
#include "GameMgr.h"
#include "bench/BenchGame.h"
#include "bench/TempFolder.h"
#include "data/GameData.h"
#include "data/QZUserDefault.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Random.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"
#include "sdk/AdsDelegate.h"
#include "sdk/GDPRChecker.h"
#include "sdk/JavaCallFuncMgr.h"
#include "utils/Audio.h"
#include "utils/CSHandler.h"
#include "utils/CStrinCfg.h"
#include "utils/MultiLanguageManager.h"
#include "utils/ResMgr.h"

namespace {

using bench_game::assetRoot;
using bench_game::forgetGame;

void BM_StartupToFirstScreen(benchmark::State& state) {
    eng::setLogSink([](const std::string&) {});
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const std::string root = assetRoot();
    const bench_game::TempFolder folder("plombaro-startup-bench");
    if (folder.path().empty()) {
        state.SkipWithError("no temporary folder could be made");
        return;
    }
    const std::string& data = folder.path();
    double cpuSeconds = 0.0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetGame();
        folder.clear();
        auto* files = eng::FileUtils::getInstance();
        files->setDefaultResourceRootPath(root);
        files->setWritablePath(data);
        eng::Random::seed(7);
        eng::TextureCache::getInstance()->setSteppedDecode(true);
        GameData::getInstance(true);
        state.ResumeTiming();

        const std::clock_t start = std::clock();
        AppDelegate app;
        app.applicationDidFinishLaunching();
        long frame = 0;
        eng::Node* gameRoot = GameMgr::getInstance()->getGameRootNode();
        while (gameRoot->getChildren().empty() && frame < 3000) {
            eng::Director::getInstance()->stepFrame(1.f / 60.f);
            ++frame;
        }
        cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        // The director's count, as the game's log line "play screen of level 1 at frame N" gives it.
        frames += static_cast<long>(eng::Director::getInstance()->getTotalFrames());
        state.PauseTiming();
        forgetGame();
        state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms_per_frame"] = frames ? cpuSeconds * 1000.0 / static_cast<double>(frames) : 0.0;
    eng::setLogSink(nullptr);
}
BENCHMARK(BM_StartupToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
