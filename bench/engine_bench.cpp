// Frame cost of the engine core: a scene of 2,000 nodes, each running an endless move-and-scale
// sequence (and, in the second case, a repeating timer as well), stepped one frame at a time; one
// notification posted to 200 observers; and, among 100 to 12,000 other observers (a 300-row board
// holds about 12,000), what a ball moved to another parent costs the centre (its three observers
// dropped and added again) and a post to a name only the board observes. A frame of game logic
// must fit well inside 1 ms.
#include <benchmark/benchmark.h>

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kNodes = 2000;
constexpr int kObservers = 200;
// A counter of n things per iteration shown as the time each thing takes.
const benchmark::Counter::Flags kPerIteration =
    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;

eng::Scene* freshScene() {
    eng::Director::reset();
    auto* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    return scene;
}

void populate(eng::Scene* scene, bool withTimers) {
    for (int i = 0; i < kNodes; ++i) {
        auto* n = eng::Node::create();
        n->setPosition(static_cast<float>(i % 720), static_cast<float>(i / 720) * 10.f);
        scene->addChild(n);
        auto* seq =
            eng::Sequence::create(eng::MoveBy::create(0.5f, {10.f, 5.f}), eng::ScaleTo::create(0.25f, 1.2f),
                                  eng::MoveBy::create(0.5f, {-10.f, -5.f}), eng::ScaleTo::create(0.25f, 1.f));
        n->runAction(eng::RepeatForever::create(seq));
        if (withTimers) n->schedule([n](float) { n->setRotation(n->getRotation() + 1.f); }, 1.f / 60, "spin");
    }
    eng::Director::getInstance()->stepFrame(1.f / 60);  // actions take their first step
}

void frameOf2000Nodes(benchmark::State& state, bool withTimers) {
    populate(freshScene(), withTimers);
    eng::Director* d = eng::Director::getInstance();
    for (auto _ : state) d->stepFrame(1.f / 60);
    // Printed as seconds with an SI prefix: the time of one frame and its share per node.
    state.counters["per_frame"] = benchmark::Counter(1, kPerIteration);
    state.counters["per_node"] = benchmark::Counter(kNodes, kPerIteration);
    eng::Director::reset();
}

void BM_Frame_2000Nodes_Actions(benchmark::State& state) {
    frameOf2000Nodes(state, false);
}
void BM_Frame_2000Nodes_ActionsAndTimers(benchmark::State& state) {
    frameOf2000Nodes(state, true);
}

// A post reaching 200 observers, as "noti_view_remove_view" reaches every open view.
class Observer : public eng::Ref {
public:
    void onPost(eng::Ref*) { ++count; }
    long count = 0;
};

void BM_Post_200Observers(benchmark::State& state) {
    eng::NotificationCenter::destroyInstance();
    auto* center = eng::NotificationCenter::getInstance();
    std::vector<Observer*> observers;
    for (int i = 0; i < kObservers; ++i) {
        auto* o = new Observer();
        observers.push_back(o);
        center->addObserver(o, callfuncO_selector(Observer::onPost), "noti_view_remove_view");
        center->addObserver(o, callfuncO_selector(Observer::onPost), "game_update_top_info");  // not posted
    }
    for (auto _ : state) center->postNotification("noti_view_remove_view");
    state.counters["per_post"] = benchmark::Counter(1, kPerIteration);
    state.counters["per_observer"] = benchmark::Counter(kObservers, kPerIteration);
    for (auto* o : observers) {
        center->removeAllObservers(o);
        o->release();
    }
}

// `others` balls observing the three names each ball observes, and one board observing its own.
struct BoardObservers {
    std::vector<Observer*> balls;
    Observer board;
    explicit BoardObservers(int others) {
        eng::NotificationCenter::destroyInstance();
        for (int i = 0; i < others / 3; ++i) {
            balls.push_back(new Observer());
            observe(balls.back());
        }
        eng::NotificationCenter::getInstance()->addObserver(&board, callfuncO_selector(Observer::onPost),
                                                            "game_sub_drop_ball");
    }
    ~BoardObservers() {
        for (auto* o : balls) o->release();
        eng::NotificationCenter::destroyInstance();
    }
    static void observe(Observer* o) {
        auto* center = eng::NotificationCenter::getInstance();
        center->addObserver(o, callfuncO_selector(Observer::onPost), "map_parent_position_finish");
        center->addObserver(o, callfuncO_selector(Observer::onPost), "game_update_balls_life");
        center->addObserver(o, callfuncO_selector(Observer::onPost), "noti_ball_update_colorblind_mode");
    }
};

void BM_ReparentObserversAmong(benchmark::State& state) {
    BoardObservers board(static_cast<int>(state.range(0)));
    auto* center = eng::NotificationCenter::getInstance();
    size_t i = 0;
    for (auto _ : state) {
        Observer* ball = board.balls[i++ % board.balls.size()];
        center->removeAllObservers(ball);  // leaving the old parent
        BoardObservers::observe(ball);     // entering the new one
    }
    state.counters["observers"] = static_cast<double>(center->observerCount());
}

void BM_PostToTheBoardAmong(benchmark::State& state) {
    BoardObservers board(static_cast<int>(state.range(0)));
    auto* center = eng::NotificationCenter::getInstance();
    for (auto _ : state) center->postNotification("game_sub_drop_ball");
    state.counters["observers"] = static_cast<double>(center->observerCount());
}

}  // namespace

BENCHMARK(BM_ReparentObserversAmong)->Arg(100)->Arg(12000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PostToTheBoardAmong)->Arg(100)->Arg(12000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Frame_2000Nodes_Actions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_2000Nodes_ActionsAndTimers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Post_200Observers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
