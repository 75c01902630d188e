// The cost of playing a level: level 1 entered as a new player does and played to its end through
// the shooter, each shot at the aim that clears the most. It reports the game logic's CPU time per
// frame (shooter, board, top bar, floating scores, effects: everything the frame runs but drawing),
// its mean and its worst frame, and the draw calls the play screen takes per frame.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameConfig.h"
#include "GameMgr.h"
#include "bench/BenchGame.h"
#include "bench/TempFolder.h"
#include "data/GameData.h"
#include "data/QZUserDefault.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Random.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/board/GameBoard.h"
#include "game/board/TipBall.h"
#include "sdk/AdsDelegate.h"
#include "sdk/GDPRChecker.h"
#include "sdk/JavaCallFuncMgr.h"
#include "ui/game/ShooterView.h"
#include "utils/Audio.h"
#include "utils/CSHandler.h"
#include "utils/CStrinCfg.h"
#include "utils/MultiLanguageManager.h"
#include "utils/ResMgr.h"

namespace {

using bench_game::assetRoot;
using bench_game::forgetGame;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The aim whose landing clears the largest group of the ball's colour, as a player reading the
// preview would take it.
float bestAim(GameBoard* board) {
    float best = eng::kPi / 2.f;
    size_t bestScore = 0;
    for (double a = 25.0; a <= 155.0; a += 1.0) {
        const float r = static_cast<float>(a * eng::kPiDouble / 180.0);
        GameMgr::getInstance()->updateLaserLineRedian(r);
        if (!board->getExistTipBall() || !board->getTipBall()) continue;
        size_t n = 0;
        for (const auto& wave : board->getSameColorBallPosVec(board->getTipBall(), 0)) n += wave.size();
        const size_t score = n >= 3 ? 100 + n : n;
        if (score > bestScore) {
            bestScore = score;
            best = r;
        }
    }
    board->resetClearTipInfoMap();
    return best;
}

void BM_PlayLevelOne(benchmark::State& state) {
    eng::setLogSink([](const std::string&) {});
    const std::string root = assetRoot();
    const bench_game::TempFolder folder("plombaro-play-bench");
    if (folder.path().empty()) {
        state.SkipWithError("no temporary folder could be made");
        return;
    }
    const std::string& data = folder.path();
    double logicSeconds = 0.0, worst = 0.0;
    long frames = 0, shots = 0, drawFrames = 0, drawCalls = 0, ballsLeft = 0, worstFrame = 0;
    std::vector<double> perFrame;
    unsigned maxDrawCalls = 0;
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
        AppDelegate app;
        app.applicationDidFinishLaunching();
        auto* director = eng::Director::getInstance();
        GameMgr* mgr = GameMgr::getInstance();
        for (int i = 0; i < 600 && !(mgr->getShooterView() && mgr->getShooterView()->canOprate()); ++i)
            director->stepFrame(1.f / 60.f);
        state.ResumeTiming();

        for (int i = 0; i < 20000 && !GameData::getInstance()->getIsGameOver(); ++i) {
            ShooterView* shooter = mgr->getShooterView();
            GameBoard* board = mgr->getGameBoard();
            if (!shooter || !board) break;
            if (shooter->canOprate()) {
                const double t0 = threadSeconds();
                shots += shooter->shootAt(bestAim(board)) ? 1 : 0;
                logicSeconds += threadSeconds() - t0;  // the aim preview is part of a player's frame
            }
            const double t0 = threadSeconds();
            director->stepFrame(1.f / 60.f);
            const double spent = threadSeconds() - t0;
            logicSeconds += spent;
            if (spent > worst) {
                worst = spent;
                worstFrame = frames;
            }
            perFrame.push_back(spent);
            ++frames;
            // Every tenth frame the play screen is also drawn (on the null backend) to count its batches.
            if (frames % 10 == 0) {
                eng::Renderer::getInstance()->drawScene(director->getRunningScene());
                const unsigned calls = eng::Renderer::getInstance()->getDrawCalls();
                drawCalls += calls;
                maxDrawCalls = std::max(maxDrawCalls, calls);
                ++drawFrames;
            }
        }
        ballsLeft += mgr->getRetainTaskBall();
        state.PauseTiming();
        forgetGame();
        state.ResumeTiming();
    }
    std::sort(perFrame.begin(), perFrame.end());
    state.counters["logic_ms_p99"] = perFrame.empty() ? 0.0 : perFrame[perFrame.size() * 99 / 100] * 1000.0;
    state.counters["worst_frame"] = static_cast<double>(worstFrame);
    state.counters["balls_left"] =
        benchmark::Counter(static_cast<double>(ballsLeft), benchmark::Counter::kAvgIterations);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["shots"] =
        benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kAvgIterations);
    state.counters["logic_ms_mean"] = frames ? logicSeconds * 1000.0 / static_cast<double>(frames) : 0.0;
    state.counters["logic_ms_worst"] = worst * 1000.0;
    state.counters["draw_calls_mean"] = drawFrames ? static_cast<double>(drawCalls) / drawFrames : 0.0;
    state.counters["draw_calls_max"] = maxDrawCalls;
    eng::setLogSink(nullptr);
}
BENCHMARK(BM_PlayLevelOne)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
