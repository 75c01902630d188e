// Timers as the game uses them: on nodes that enter later, keyed one-shots that unschedule
// themselves, repeating timers at large steps, the time scale, and selectors on plain ref targets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

using eng::Node;

namespace {

eng::Scheduler* scheduler() {
    return eng::Director::getInstance()->getScheduler();
}

// A non-node target with a member selector, like the resource loader's.
class Loader : public eng::Ref {
public:
    void tick(float) {
        ++ticks;
        // Unscheduling happens inside the timer's own call, so the scheduler has to cope with
        // losing the timer it is running. With stopAt at -1 the test never matches, since ticks
        // counts up from 0.
        if (ticks == stopAt) scheduler()->unschedule(schedule_selector(Loader::tick), this);
    }
    int ticks = 0;
    int stopAt = -1;
};

}  // namespace

using Timers = eng_test::EngineFixture;

// One timer setting played through a list of frame steps. Both vectors need the same length,
// because they are compared whole.
struct FiringCase {
    const char* what;
    float interval;
    // Counts the firings after the first: 0 fires once, 2 fires three times.
    unsigned int repeat;
    float delay;
    float timeScale;
    std::vector<float> steps;
    // Running totals, not firings per step: {0, 1, 1} means a single firing, in the second step.
    std::vector<int> firedAfterEachStep;
};

class TimerFiring : public eng_test::EngineFixture, public ::testing::WithParamInterface<FiringCase> {};

// The node is in the scene before it schedules, so the clock runs from the first step. Recording
// the total after every step pins down the frame in which a firing falls, which a final count
// would not show.
TEST_P(TimerFiring, FiresAtMostOncePerFrameOnItsInterval) {
    const auto& c = GetParam();
    auto* n = Node::create();
    scene()->addChild(n);
    int fired = 0;
    scheduler()->setTimeScale(c.timeScale);
    n->schedule([&](float) { ++fired; }, c.interval, c.repeat, c.delay, "t");
    std::vector<int> seen;
    for (float dt : c.steps) {
        step(dt);
        seen.push_back(fired);
    }
    EXPECT_EQ(seen, c.firedAfterEachStep) << c.what;
}

// Time beyond the due moment is dropped, not carried over. In "delay then interval" the clock
// reads 0.6 after two steps, 0.1 past the delay, and the timer fires; the next 0.05 does not fire,
// though with the 0.1 kept it would; 0.06 more makes 0.11 and fires. At 60 fps an interval of
// 0.064 is passed on the fourth frame (0.067), not the third (0.05). With a time scale of 2 each
// frame counts as 1/30 s, so the third reaches 0.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerFiring,
    ::testing::Values(
        FiringCase{"every frame", 0.f, eng::kRepeatForever, 0.f, 1.f, {0.016f, 0.016f, 0.016f}, {1, 2, 3}},
        FiringCase{
            "a huge step fires once", 1.f / 60, eng::kRepeatForever, 0.f, 1.f, {1.f, 5.f, 0.001f}, {1, 2, 2}},
        FiringCase{"interval 0.064 at 60 fps",
                   0.064f,
                   eng::kRepeatForever,
                   0.f,
                   1.f,
                   {1.f / 60, 1.f / 60, 1.f / 60, 1.f / 60, 1.f / 60},
                   {0, 0, 0, 1, 1}},
        FiringCase{"repeat 2 means three firings",
                   0.f,
                   2,
                   0.f,
                   1.f,
                   {0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
                   {1, 2, 3, 3, 3}},
        FiringCase{"delay then interval",
                   0.1f,
                   eng::kRepeatForever,
                   0.5f,
                   1.f,
                   {0.3f, 0.3f, 0.05f, 0.06f},
                   {0, 1, 1, 2}},
        FiringCase{"once after a delay", 0.f, 0, 0.25f, 1.f, {0.2f, 0.2f, 0.2f}, {0, 1, 1}},
        FiringCase{"time scale doubles the clock",
                   0.1f,
                   eng::kRepeatForever,
                   0.f,
                   2.f,
                   {1.f / 60, 1.f / 60, 1.f / 60, 1.f / 60},
                   {0, 0, 1, 1}},
        FiringCase{
            "time scale zero stops the clock", 0.1f, eng::kRepeatForever, 0.f, 0.f, {1.f, 1.f}, {0, 0}}));

TEST_F(Timers, TimersAndActionsOnANodeWaitUntilItEnters) {
    auto* n = Node::create();
    // Nothing else holds the node while it is outside the scene, so without this the frame's pool
    // would destroy it during the first steps.
    n->retain();
    int fired = 0;
    // The delay is shorter than one frame, so the ten frames before entering would fire it many
    // times over if its clock were running.
    n->scheduleOnce([&](float) { ++fired; }, 0.01f, "load");
    n->runAction(eng::MoveBy::create(0.1f, {60.f, 0.f}));
    stepFrames(10);
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.f);

    scene()->addChild(n);
    stepFrames(1);
    EXPECT_EQ(fired, 1);
    // Ten frames are 0.167 s, longer than the 0.1 s move, so the node must stop exactly at 60 and
    // the one-shot must stay silent.
    stepFrames(10);
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60.f);

    // Leaving pauses both; cleanup drops both.
    n->runAction(eng::MoveBy::create(0.1f, {60.f, 0.f}));
    n->removeFromParentAndCleanup(false);
    stepFrames(10);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60.f);
    // The second move is still held although it made no progress, which tells a paused action from
    // a dropped one.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->cleanup();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    n->release();
}

TEST_F(Timers, AKeyedOneShotUnschedulesItselfFromInsideAndMayBeScheduledAgain) {
    // The delayed-call helper: repeat forever at the delay, unschedule on the first firing.
    auto* n = Node::create();
    scene()->addChild(n);
    std::vector<int> calls;
    // A std::function, so that the callback can call it again by name. The id is captured by copy
    // because the parameter is gone by the time the timer fires.
    std::function<void(int)> delayCall = [&](int id) {
        n->schedule(
            [&, id](float) {
                // Has to come before the re-arming: done afterwards, it would remove the new timer
                // under the same key. The callback goes on using its captures after this line, so
                // its function must outlive the unscheduling.
                n->unschedule("delay");
                calls.push_back(id);
                if (id == 1) delayCall(2);  // re-arms the same key from inside its own callback
            },
            0.1f, eng::kRepeatForever, 0.f, "delay");
    };
    delayCall(1);
    EXPECT_TRUE(n->isScheduled("delay"));
    stepFrames(6);  // 0.1 s
    EXPECT_EQ(calls, (std::vector<int>{1}));
    EXPECT_TRUE(n->isScheduled("delay"));
    // Half a second has room for about five firings at 0.1 s, yet only call 2 arrives, since it
    // unschedules itself and does not re-arm.
    stepFrames(30);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(n->isScheduled("delay"));
}

TEST_F(Timers, UnschedulingAnotherTimerDuringAnUpdateStopsItAtOnce) {
    auto* n = Node::create();
    scene()->addChild(n);
    std::vector<std::string> order;
    // Scheduled ahead of "b", so it runs first and removes "b" before its turn in the very first
    // frame.
    n->schedule(
        [&](float) {
            order.push_back("a");
            n->unschedule("b");
        },
        "a");
    n->schedule([&](float) { order.push_back("b"); }, "b");
    n->schedule(
        [&](float) {
            order.push_back("c");
            n->schedule([&](float) { order.push_back("d"); }, "d");  // starts on the next update
        },
        "c");
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
    // Here "c" schedules "d" again under the same key while the first "d" is still waiting, and
    // "d" fires just once in this frame.
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "a", "c", "d"}));
}

TEST_F(Timers, SelectorsOnAPlainRefTargetAndOnTheRunningScene) {
    Loader loader;  // lives on the stack: the scheduler must not own it
    loader.stopAt = 3;
    scheduler()->schedule(schedule_selector(Loader::tick), &loader, 1.f / 30, eng::kRepeatForever, 0.5f,
                          false);
    EXPECT_TRUE(scheduler()->isScheduled(schedule_selector(Loader::tick), &loader));
    stepFrames(29);  // 0.483 s: still in the first delay
    EXPECT_EQ(loader.ticks, 0);
    stepFrames(1);
    EXPECT_EQ(loader.ticks, 1);
    // Twenty frames leave room for ten intervals of 1/30 s; the loader stops itself at the third
    // tick.
    stepFrames(20);
    EXPECT_EQ(loader.ticks, 3);
    EXPECT_FALSE(scheduler()->isScheduled(schedule_selector(Loader::tick), &loader));

    // The configuration chain: a keyed timer with the running scene as target, one step per tick.
    int chainStep = 0;
    eng::Scene* s = scene();
    scheduler()->schedule(
        [&](float) {
            if (++chainStep == 12) scheduler()->unschedule("chain", s);
        },
        s, 1.f / 60, false, "chain");
    // Thirty intervals fit in this step, but the chain moves on by one only; the ordinary frames
    // below then add one each until the twelfth unschedules it.
    step(0.5f);
    EXPECT_EQ(chainStep, 1);
    stepFrames(20);
    EXPECT_EQ(chainStep, 12);
}

// The node never enters the scene, so the pool alone holds it. Its paused timers count all the
// same, and the per-frame update counts as one of them.
TEST_F(Timers, ADestroyedNodeTakesItsTimersWithIt) {
    size_t before = scheduler()->timerCount();
    {
        auto* n = Node::create();
        n->schedule([](float) {}, "a");
        n->scheduleUpdate();
        EXPECT_EQ(scheduler()->timerCount(), before + 2);
    }
    step();  // the autorelease pool destroys the node
    EXPECT_EQ(scheduler()->timerCount(), before);
}

TEST_F(Timers, UpdateRunsWithTheScaledStep) {
    struct Ticker : Node {
        float total = 0.f;
        void update(float dt) override { total += dt; }
    };
    auto* t = eng::createAutoreleased<Ticker>();
    scene()->addChild(t);
    t->scheduleUpdate();
    scheduler()->setTimeScale(2.f);
    stepFrames(3, 0.25f);
    // Three frames of 0.25 s at double speed: 3 × 0.25 × 2 = 1.5.
    EXPECT_FLOAT_EQ(t->total, 1.5f);
    t->unscheduleUpdate();
    step();
    EXPECT_FLOAT_EQ(t->total, 1.5f);
}

TEST_F(Timers, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    auto* n = Node::create();
    scene()->addChild(n);
    int after = 0;
    // Scheduled before "good", so an exception that escaped the update would leave the later
    // counter at 0.
    n->schedule([](float) { throw std::runtime_error("boom"); }, "bad");
    n->schedule([&](float) { ++after; }, "good");
    step();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(logCount("boom"), 1);
}

TEST_F(Timers, AnActionMayDestroyItsNodeAndItsParentFromInsideItsCallback) {
    auto* board = Node::create();
    auto* ball = Node::create();
    board->addChild(ball);
    scene()->addChild(board);
    int timerAfter = 0;
    ball->schedule([&](float) { ++timerAfter; }, "tick");
    step();  // only the scene graph holds them now
    timerAfter = 0;
    // Removing the board drops its last reference and, with it, the ball whose sequence is still
    // running this callback.
    ball->runAction(eng::Sequence::create(eng::DelayTime::create(0.05f),
                                          eng::CallFunc::create([board] { board->removeFromParent(); })));
    stepFrames(10);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    // The delay of 0.05 s is three frames; a bound of four allows one frame of rounding and stays
    // well below the ten stepped.
    EXPECT_LE(timerAfter, 4);  // the timers went with the node
    EXPECT_EQ(scheduler()->timerCount(), 0u);
}

TEST_F(Timers, ATimerOfADestroyedNodeLetsGoOfItsFunctionAndAReusedOneStartsClean) {
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    {
        auto* gone = Node::create();  // never enters the scene: its timer waits, paused
        // The lambda copies the shared pointer, so the timer's function is a second owner of the
        // value. The half-second delay keeps it from firing in the two frames below.
        gone->schedule([held](float) {}, 0.5f, "look");
        gone->scheduleOnce([](float) {}, 0.5f, "other");
    }
    // From here on only the timer's function keeps the value alive, so the weak pointer shows when
    // that function is let go.
    held.reset();
    stepFrames(2);  // the pool destroys the node; its timers are swept
    EXPECT_TRUE(watch.expired()) << "what a dead timer's function held is let go";

    // Timers taken up again by a running node keep nothing of the paused, delayed ones they were.
    auto* n = Node::create();
    scene()->addChild(n);
    std::vector<std::string> order;
    // The single step below is enough only if nothing old remains: a leftover pause or half-second
    // delay would keep "look" out of the order.
    n->scheduleOnce([&](float) { order.push_back("look"); }, 0.f, "look");
    n->schedule([&](float) { order.push_back("tick"); }, "tick");
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"look", "tick"}));
    EXPECT_FALSE(n->isScheduled("look"));
    EXPECT_TRUE(n->isScheduled("tick"));
    // This key was used on the destroyed node only; keys are looked up per target, so the new node
    // must not know it.
    EXPECT_FALSE(n->isScheduled("other"));
}
