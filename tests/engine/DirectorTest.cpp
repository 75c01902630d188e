// The director: the screen fit of both resolution policies, scenes current at once, and the order
// of the work inside one frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

using eng::Director;
using eng::ResolutionPolicy;
using eng::Size;
using eng::Vec2;

// Expected values are in design units with y growing upward, while frame pixels count down from
// the top; that is why pixel (0, 0) lands on y = 1280 when the two areas match exactly.
struct FitCase {
    const char* what;
    Size frame, design;
    ResolutionPolicy policy;
    Size visible;
    Vec2 visibleOrigin;
    Vec2 topLeftPixelInDesign;  // the window's pixel (0, 0)
};

class ScreenFit : public eng_test::EngineFixture, public ::testing::WithParamInterface<FitCase> {};

// The frame size goes in first, then the design size with its policy, so the fit is worked out
// from both. Derived values may differ by 0.01 to absorb float rounding.
TEST_P(ScreenFit, FitsTheDesignAreaToTheWindow) {
    const auto& c = GetParam();
    Director* d = Director::getInstance();
    d->setFrameSize(c.frame.width, c.frame.height);
    d->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
    EXPECT_EQ(d->getWinSize(), c.design) << c.what;
    EXPECT_EQ(d->getFrameSize(), c.frame) << c.what;
    EXPECT_NEAR(d->getVisibleSize().width, c.visible.width, 1e-2) << c.what;
    EXPECT_NEAR(d->getVisibleSize().height, c.visible.height, 1e-2) << c.what;
    EXPECT_NEAR(d->getVisibleOrigin().x, c.visibleOrigin.x, 1e-2) << c.what;
    EXPECT_NEAR(d->getVisibleOrigin().y, c.visibleOrigin.y, 1e-2) << c.what;
    Vec2 tl = d->convertFrameToDesign({0, 0});
    EXPECT_NEAR(tl.x, c.topLeftPixelInDesign.x, 1e-2) << c.what;
    EXPECT_NEAR(tl.y, c.topLeftPixelInDesign.y, 1e-2) << c.what;
    // The window's centre is always the design area's centre.
    Vec2 mid = d->convertFrameToDesign({c.frame.width / 2, c.frame.height / 2});
    EXPECT_NEAR(mid.x, c.design.width / 2, 1e-2) << c.what;
    EXPECT_NEAR(mid.y, c.design.height / 2, 1e-2) << c.what;
    // The two conversions must undo each other even when the corner lies outside the design area,
    // as it does with bars.
    Vec2 back = d->convertDesignToFrame(tl);
    EXPECT_NEAR(back.x, 0.f, 1e-2) << c.what;
    EXPECT_NEAR(back.y, 0.f, 1e-2) << c.what;
    // The scene was already running when the design size changed, so it must have been resized
    // along with it.
    EXPECT_EQ(scene()->getContentSize(), c.design) << c.what;
}

// SHOW_ALL takes the smaller of the two axis scales, NO_BORDER the larger. For the wide window
// they are 900/720 = 1.25 and 800/1280 = 0.625; at 0.625 the window spans 1440 design units, 720
// too many, so 360 lie on each side. For the landscape window 1280/720 = 1.78 wins; that leaves
// 405 units of height, and the 875 cut are shared evenly, which puts the visible origin at y =
// 437.5.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenFit,
    ::testing::Values(
        FitCase{"same aspect, half size",
                {360, 640},
                {720, 1280},
                ResolutionPolicy::SHOW_ALL,
                {720, 1280},
                {0, 0},
                {0, 1280}},
        // A wider window: bars left and right; the top-left pixel lies left of the design area.
        FitCase{"show all, wide window",
                {900, 800},
                {720, 1280},
                ResolutionPolicy::SHOW_ALL,
                {720, 1280},
                {0, 0},
                {-360, 1280}},
        // A taller window: bars above and below.
        FitCase{"show all, tall window",
                {450, 1000},
                {720, 1280},
                ResolutionPolicy::SHOW_ALL,
                {720, 1280},
                {0, 0},
                {0, 1440}},
        // The editor's landscape window on a portrait design: the width fills, top and bottom are cut.
        FitCase{"no border, landscape",
                {1280, 720},
                {720, 1280},
                ResolutionPolicy::NO_BORDER,
                {720, 405},
                {0, 437.5f},
                {0, 842.5f}},
        FitCase{"no border, tall window",
                {450, 1000},
                {720, 1280},
                ResolutionPolicy::NO_BORDER,
                {576, 1280},
                {72, 0},
                {72, 1280}}));

using Frame = eng_test::EngineFixture;

TEST_F(Frame, AReplacedSceneIsCurrentAtOnceAndTheOldOneLeaves) {
    eng::Scene* first = scene();
    auto* node = eng::Node::create();
    first->addChild(node);
    int fired = 0;
    node->schedule([&](float) { ++fired; }, "t");
    auto* next = eng::Scene::create();
    // Replaced from inside a timer of the old scene, as the game's flows do.
    first->schedule([next](float) { Director::getInstance()->replaceScene(next); }, "swap");
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
    stepFrames(3);
    // The old timer may still fire once in the frame of the swap, depending on which timer runs
    // first; the three frames after it must add nothing.
    EXPECT_LE(fired, 1);
}

// The probes are set up in a different order from the expected one, so the result can only come
// from the frame's own sequence.
TEST_F(Frame, OneFrameRunsQueueTimersActionsPoolThenRenderer) {
    std::vector<std::string> order;
    Director* d = Director::getInstance();
    auto* n = eng::Node::create();
    scene()->addChild(n);
    n->scheduleOnce([&](float) { order.push_back("timer"); }, 0.f, "t");
    n->runAction(eng::CallFunc::create([&] { order.push_back("action"); }));
    eng::MainThreadQueue::instance().post([&] { order.push_back("queue"); });
    // Its destructor reports the moment the pool is emptied: new leaves one reference, autorelease
    // hands that one to the pool, and nothing else holds the object.
    struct Marker : eng::Ref {
        std::vector<std::string>* order;
        ~Marker() override { order->push_back("pool"); }
    };
    auto* m = new Marker();
    m->order = &order;
    m->autorelease();
    d->setSceneRenderer([&](eng::Scene* s) {
        EXPECT_EQ(s, scene());
        order.push_back("render");
    });
    uint64_t frames = d->getTotalFrames();
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "timer", "action", "pool", "render"}));
    EXPECT_EQ(d->getTotalFrames(), frames + 1);
}

// The settings are first moved off their defaults, so the checks can tell a reset from a value
// that was never changed. The pointer d stays in use across the reset, which therefore has to
// clear the director in place.
TEST_F(Frame, ResetForgetsScenesTimersListenersAndSettings) {
    Director* d = Director::getInstance();
    d->setDesignResolutionSize(1280, 720, ResolutionPolicy::NO_BORDER);
    d->getScheduler();
    scene()->schedule([](float) {}, "t");
    d->stopAnimation();
    d->setDisplayStats(true);
    Director::reset();
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getWinSize(), Size(720, 1280));
    EXPECT_TRUE(d->isAnimating());
    EXPECT_FALSE(d->isDisplayStats());
    d->stepFrame(1.f / 60);  // nothing left to run
}

TEST_F(Frame, TheTimeScaleDrivesActionsAsWellAsTimers) {
    auto* n = eng::Node::create();
    scene()->addChild(n);
    n->runAction(eng::MoveBy::create(1.f, {120.f, 0.f}));
    step();  // the action starts
    Director::getInstance()->getScheduler()->setTimeScale(2.f);
    stepFrames(15);  // 0.25 s of wall time is 0.5 s of game time
    EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);
    stepFrames(15);
    // Thirty frames at double speed make up the full second, so the move has ended on its target
    // and the action has been taken off the node.
    EXPECT_FLOAT_EQ(n->getPositionX(), 120.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}
