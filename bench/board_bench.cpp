// The board's speeds: the busiest frame of a 30-ball clear with its effects and falls (goal: at
// most 1 ms of game logic a frame), the aim prediction of one angle on a full board with two wall bounces
// (the shooter asks up to 60 times a second; goal: at most 20 µs), one clear-and-drop of a large group on a
// 300-row board, a level load, and the draw calls of a level's board (a handful, not one per ball).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "GameMgr.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/LevelDataMgr.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/balls/BallTypes.h"
#include "game/board/AimPredictor.h"
#include "game/board/GameAnimUI.h"
#include "game/board/GameBoard.h"

namespace {

void bootEngine() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::setLogSink([](const std::string&) {});
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(std::string(PLOMBARO_ASSET_ROOT) + "/");
    files->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/720p/");
    auto* director = eng::Director::getInstance();
    director->setFrameSize(720.f, 1280.f);
    director->setDesignResolutionSize(720.f, 1280.f, eng::ResolutionPolicy::SHOW_ALL);
    director->runWithScene(eng::Scene::create());
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/ball.plist");
}

// A board of `rows` full rows of colours in bands, as a plain grid of kind words.
struct FullGrid : board::AimGrid {
    int rows;
    explicit FullGrid(int r) : rows(r) {}
    int rowCount() const override { return rows; }
    int kindAt(int row, int col) const override { return kindword::colorBall(1 + (row / 2 + col / 3) % 4); }
};

void BM_AimTwoBouncesFullBoard(benchmark::State& state) {
    FullGrid grid(12);
    board::AimInput in;
    in.angle = 25.f * eng::kPi / 180.f;
    // Far enough below the rows that the path meets both walls before the lowest row.
    in.origin = eng::Vec2(0.f, -1250.f);
    board::AimResult r;
    for (auto _ : state) {
        r = board::predictAim(grid, in);
        benchmark::DoNotOptimize(r);
    }
    state.counters["bounces"] = static_cast<double>(r.walls.size());
    state.counters["landed"] = r.landed;
}
BENCHMARK(BM_AimTwoBouncesFullBoard)->Unit(benchmark::kMicrosecond);

LevelData bandLevel(int rows, int groupCols) {
    LevelData level;
    level.id = 1;
    for (int r = 0; r < rows; ++r) {
        std::vector<int> row;
        for (int c = 0; c < board::rowWidth(r); ++c)
            row.push_back(kindword::colorBall(c < groupCols ? 1 : 2 + (r + c) % 3));
        level.map.push_back(row);
    }
    return level;
}

// A red band three columns wide down all 300 rows, hit at the top: it clears wave by wave and
// what hung from it falls.
void BM_ClearAndDrop300Rows(benchmark::State& state) {
    bootEngine();
    LevelData level = bandLevel(300, 3);
    GameData::getInstance()->setLevelData(&level);
    auto* director = eng::Director::getInstance();
    size_t cleared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameBoard* board = GameBoard::create();
        director->getRunningScene()->addChild(board);
        director->stepFrame(1.f / 60.f);  // the balls take their lives
        state.ResumeTiming();
        board->clearBalls(board->getBall(0, 0));
        cleared = 0;
        for (const auto& w : board->getColorWaves()) cleared += w.size();
        while (!board->getColorWaves().empty() || !board->getPowerWaves().empty() ||
               !board->getDropQueue().empty())
            board->onClearBalls2();
        state.PauseTiming();
        board->removeFromParent();
        director->stepFrame(1.f / 60.f);
        state.ResumeTiming();
    }
    state.counters["group"] = static_cast<double>(cleared);
    GameData::getInstance()->setLevelData(nullptr);
}
BENCHMARK(BM_ClearAndDrop300Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

double threadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// A 30-ball red group with a dozen blues hanging from it, hit and played frame by frame to rest:
// every ball bursts with its pooled effect and score, the blues fall into the vortex. The
// counters give the costliest frame and the mean frame (game logic and the scene walk, no GPU).
void BM_ClearBusiestFrame(benchmark::State& state) {
    bootEngine();
    LevelData level;
    level.id = 1;
    for (int r = 0; r < 9; ++r) {
        std::vector<int> row;
        for (int c = 0; c < board::rowWidth(r); ++c) {
            const bool group = r < 6 && c >= 3 && c <= 7;
            const bool hanging = r >= 6 && c >= 3 && c <= 6;
            row.push_back(group     ? kindword::colorBall(1)
                          : hanging ? kindword::colorBall(2)
                          : r < 6   ? kindword::colorBall(3)
                                    : 0);
        }
        level.map.push_back(row);
    }
    GameData::getInstance()->setLevelData(&level);
    auto* director = eng::Director::getInstance();
    double busiest = 0.0, cold = 0.0, total = 0.0;
    int frames = 0, pass = 0;
    size_t group = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameBoard* board = GameBoard::create();
        director->getRunningScene()->addChild(board);
        GameMgr::getInstance()->setGameBoard(board);
        director->stepFrame(1.f / 60.f);
        if (state.range(0) == 1) {
            // A level some clears in: the burst pool already holds idle effects.
            for (int i = 0; i < 12; ++i) board->getGameAnimUI()->playClearAnim(eng::Vec2(), 0, nullptr);
            for (int f = 0; f < 60; ++f) director->stepFrame(1.f / 60.f);
        }
        state.ResumeTiming();
        board->clearBalls(board->getBall(0, 3));
        group = 0;
        for (const auto& w : board->getColorWaves()) group += w.size();
        // The first pass reads each effect's layout file once; later ones find them cached.
        ++pass;
        for (int f = 0; f < 180; ++f) {
            const double t0 = threadCpuMicros();
            director->stepFrame(1.f / 60.f);
            const double us = threadCpuMicros() - t0;
            if (pass == 1) {
                cold = std::max(cold, us);
                continue;
            }
            busiest = std::max(busiest, us);
            total += us;
            ++frames;
        }
        state.PauseTiming();
        GameMgr::getInstance()->setGameBoard(nullptr);
        board->removeFromParent();
        director->stepFrame(1.f / 60.f);
        state.ResumeTiming();
    }
    state.counters["group"] = static_cast<double>(group);
    state.counters["busiest_frame_us"] = busiest;
    state.counters["first_pass_busiest_us"] = cold;
    state.counters["mean_frame_us"] = frames ? total / frames : 0.0;
    GameData::getInstance()->setLevelData(nullptr);
}
// Argument 0: the level's first clear (every effect node is made); 1: the pools hold idle effects.
BENCHMARK(BM_ClearBusiestFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

// The big clear-and-drop of a tall board: `rows` rows in three colours, the row kBigClearDepth
// from the bottom all red and a red column three wide hanging from it to the last row. Hitting the
// row clears about 50 balls and drops the 90-odd beside the column. Rows 18 (the tallest shipped
// level), 100 (the editor's most) and 300 (the most a level file holds).
constexpr int kBigClearDepth = 14;

LevelData bigClearLevel(int rows) {
    LevelData level;
    level.id = 1;
    const int red = rows - kBigClearDepth;
    for (int r = 0; r < rows; ++r) {
        std::vector<int> row;
        for (int c = 0; c < board::rowWidth(r); ++c) {
            const bool group = r == red || (r > red && c >= 4 && c <= 6);
            row.push_back(kindword::colorBall(group ? 1 : 2 + (r / 2 + c / 3) % 3));
        }
        level.map.push_back(row);
    }
    return level;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

double minimum(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// A board as the play screen opens it: in the scene, registered with the game manager, placed and
// started (shooter, energy slot, clear step), with its balls' first looks applied.
GameBoard* openBoard() {
    auto* director = eng::Director::getInstance();
    GameBoard* board = GameBoard::create();
    board->setPosition(360.f, 640.f + board->getPositionY());
    director->getRunningScene()->addChild(board);
    GameMgr::getInstance()->setGameBoard(board);
    director->stepFrame(1.f / 60.f);
    board->onTargetTypeAnimFinish();
    for (int i = 0; i < 60; ++i) director->stepFrame(1.f / 60.f);
    return board;
}

void closeBoard(GameBoard* board) {
    GameMgr::getInstance()->setGameBoard(nullptr);
    board->removeFromParent();
    eng::Director::getInstance()->stepFrame(1.f / 60.f);
}

// The big clear played frame by frame for 5 s, each frame's game logic timed apart from its draw
// (the scene walk on the headless renderer, which batches as the GL one does). Each iteration is
// one repetition on a fresh board; the counters give the minimum and median over them of the
// busiest logic frame, the frames over 1 ms and the costliest draw. Goals: the busiest logic frame
// at most 1 ms on 18 rows and at most 2 ms on 300; the busiest frame drawn in at most 1 ms.
void BM_BigClearFrameByFrame(benchmark::State& state) {
    bootEngine();
    const int rows = static_cast<int>(state.range(0));
    auto* r = eng::Renderer::getInstance();
    r->setBackend(std::make_unique<eng::NullBackend>());
    r->setScreen(720, 1280, eng::Rect(0, 0, 720, 1280), eng::Size(720, 1280));
    LevelData level = bigClearLevel(rows);
    GameData::getInstance()->setLevelData(&level);
    auto* director = eng::Director::getInstance();
    static bool warmed = false;
    std::vector<double> worstLogic, over1ms, worstDraw, busiestDraw;
    size_t group = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameBoard* board = openBoard();
        if (!warmed) {
            // The first clear of a run reads each effect's layout file; a player meets that once.
            warmed = true;
            board->clearBalls(board->getBall(rows - kBigClearDepth, 0));
            for (int f = 0; f < 300; ++f) director->stepFrame(1.f / 60.f);
            closeBoard(board);
            board = openBoard();
        }
        state.ResumeTiming();
        board->clearBalls(board->getBall(rows - kBigClearDepth, 0));
        group = 0;
        for (const auto& w : board->getColorWaves()) group += w.size();
        double worst = 0.0, worstFrameDraw = 0.0, drawMax = 0.0;
        int slow = 0;
        for (int f = 0; f < 300; ++f) {
            const double t0 = threadCpuMicros();
            director->stepFrame(1.f / 60.f);
            const double logic = threadCpuMicros() - t0;
            r->drawScene(director->getRunningScene());
            const double draw = threadCpuMicros() - t0 - logic;
            if (logic > 1000.0) ++slow;
            if (logic > worst) {
                worst = logic;
                worstFrameDraw = draw;
            }
            drawMax = std::max(drawMax, draw);
        }
        worstLogic.push_back(worst / 1000.0);
        over1ms.push_back(slow);
        worstDraw.push_back(drawMax / 1000.0);
        busiestDraw.push_back(worstFrameDraw / 1000.0);
        state.PauseTiming();
        closeBoard(board);
        state.ResumeTiming();
    }
    state.counters["group"] = static_cast<double>(group);
    state.counters["worst_logic_ms_min"] = minimum(worstLogic);
    state.counters["worst_logic_ms_median"] = median(worstLogic);
    state.counters["frames_over_1ms_min"] = minimum(over1ms);
    state.counters["frames_over_1ms_median"] = median(over1ms);
    state.counters["busiest_frame_draw_ms_min"] = minimum(busiestDraw);
    state.counters["busiest_frame_draw_ms_median"] = median(busiestDraw);
    state.counters["worst_draw_ms_min"] = minimum(worstDraw);
    state.counters["worst_draw_ms_median"] = median(worstDraw);
    GameData::getInstance()->setLevelData(nullptr);
    r->setBackend(nullptr);
}
BENCHMARK(BM_BigClearFrameByFrame)->Arg(18)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(7);

// Apart, so a profiler can be pointed at it.
[[gnu::noinline]] GameBoard* buildBoard() {
    GameBoard* board = GameBoard::create();
    eng::Director::getInstance()->getRunningScene()->addChild(board);
    return board;
}

// Building a board of full rows and bringing it into the scene, as the play screen does (each ball
// made, placed, bound to its neighbours and registered for the board's notifications). Goal: at
// most 2 ms for 300 rows.
void BM_BoardBuild(benchmark::State& state) {
    bootEngine();
    LevelData level = bandLevel(static_cast<int>(state.range(0)), 3);
    GameData::getInstance()->setLevelData(&level);
    auto* director = eng::Director::getInstance();
    // A board was built before: the layout files and pictures every board uses are cached, as
    // they are from the second level a player opens.
    buildBoard()->removeFromParent();
    director->stepFrame(0.f);
    int balls = 0;
    for (auto _ : state) {
        GameBoard* board = buildBoard();
        state.PauseTiming();
        balls = 0;
        for (int row = 0; row < board->getRowCount(); ++row)
            for (int c = 0; c < 11; ++c) balls += board->getBall(row, c) != nullptr;
        board->removeFromParent();
        director->stepFrame(0.f);
        state.ResumeTiming();
    }
    state.counters["balls"] = balls;
    GameData::getInstance()->setLevelData(nullptr);
}
BENCHMARK(BM_BoardBuild)->Arg(18)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_LevelLoad(benchmark::State& state) {
    bootEngine();
    LevelDataMgr::getInstance()->init();
    LevelData* level = LevelDataMgr::getInstance()->getLevelData(static_cast<int>(state.range(0)), false);
    GameData::getInstance()->setLevelData(level);
    int balls = 0;
    for (auto _ : state) {
        GameBoard* board = GameBoard::create();
        benchmark::DoNotOptimize(board);
        state.PauseTiming();
        balls = 0;
        for (int r = 0; r < board->getRowCount(); ++r)
            for (int c = 0; c < 11; ++c) balls += board->getBall(r, c) != nullptr;
        eng::Director::getInstance()->stepFrame(0.f);  // the autorelease pool lets it go
        state.ResumeTiming();
    }
    state.counters["balls"] = balls;
    GameData::getInstance()->setLevelData(nullptr);
}
BENCHMARK(BM_LevelLoad)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// The draw calls of level 1's board with its shooter, on the headless renderer (which batches as
// the GL one does).
void BM_BoardDrawCalls(benchmark::State& state) {
    bootEngine();
    auto* r = eng::Renderer::getInstance();
    r->setBackend(std::make_unique<eng::NullBackend>());
    r->setScreen(720, 1280, eng::Rect(0, 0, 720, 1280), eng::Size(720, 1280));
    LevelDataMgr::getInstance()->init();
    GameData::getInstance()->setLevelData(LevelDataMgr::getInstance()->getLevelData(1, false));
    auto* director = eng::Director::getInstance();
    GameBoard* board = openBoard();
    board->updateLaserLineRedian(80.f * eng::kPi / 180.f);
    int balls = 0;
    for (int row = 0; row < board->getRowCount(); ++row)
        for (int c = 0; c < 11; ++c) balls += board->getBall(row, c) != nullptr;
    for (auto _ : state) r->drawScene(director->getRunningScene());
    state.counters["draw_calls"] = r->getDrawCalls();
    state.counters["balls"] = balls;
    board->removeFromParent();
    director->stepFrame(1.f / 60.f);
    GameData::getInstance()->setLevelData(nullptr);
    r->setBackend(nullptr);
}
BENCHMARK(BM_BoardDrawCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
