// The action manager as the game leans on it: interval time reaching exactly 1, when actions take
// their first step, nodes that enter later, tags, callbacks that stop actions or destroy nodes,
// the time scale, pause and resume, and callbacks that throw.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/actions/ActionProbe.h"
#include "tests/support/EngineFixture.h"

using eng::Node;
using eng_test::ActionProbe;

namespace {

// A node that tells when it is destroyed.
class Watched : public Node {
public:
    static Watched* create(bool* gone) {
        auto* node = new Watched();
        node->init();
        node->gone_ = gone;
        node->autorelease();
        return node;
    }
    ~Watched() override {
        if (gone_) *gone_ = true;
    }

private:
    bool* gone_ = nullptr;
};

// A timed action of the game's kind whose update throws.
class Throwing : public eng::ActionInterval {
public:
    static Throwing* create() {
        auto* a = new Throwing();
        a->initWithDuration(1.f);
        a->autorelease();
        return a;
    }
    void update(float) override { throw std::runtime_error("bad step"); }
};

}  // namespace

using ActionManagerTest = eng_test::ProbeFixture;

// --- interval time ---------------------------------------------------------------------------

struct TimeCase {
    const char* what;
    float duration;
    std::vector<float> steps;
    std::vector<float> times;  // every t delivered, in order
};

class IntervalTime : public eng_test::ProbeFixture, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(IntervalTime, RunsFromZeroToExactlyOneOnce) {
    const auto& c = GetParam();
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(ActionProbe::create(c.duration, "p", &log));
    for (float dt : c.steps) step(dt);
    stepFrames(3);  // nothing more once it ended

    ASSERT_EQ(log.times.size(), c.times.size()) << c.what;
    for (size_t i = 0; i < c.times.size(); ++i)
        EXPECT_FLOAT_EQ(log.times[i], c.times[i]) << c.what << " #" << i;
    EXPECT_EQ(log.times.back(), 1.f) << c.what;  // exactly 1
    EXPECT_EQ(log.count("p:end"), 1) << c.what;
    EXPECT_EQ(log.count("p:stop"), 1) << c.what;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, IntervalTime,
    ::testing::Values(TimeCase{"a frame far longer than the action", 1.f, {1.f / 60, 10.f}, {0.f, 1.f}},
                      TimeCase{"frames that divide it", 0.5f, {0.1f, 0.25f, 0.25f}, {0.f, 0.5f, 1.f}},
                      TimeCase{"the last frame passes the end", 1.f, {0.1f, 0.6f, 0.6f}, {0.f, 0.6f, 1.f}},
                      TimeCase{"no duration", 0.f, {1.f / 60}, {1.f}},
                      TimeCase{"quarter-second frames",
                               1.f,
                               {0.1f, 0.25f, 0.25f, 0.25f, 0.25f},
                               {0.f, 0.25f, 0.5f, 0.75f, 1.f}}));

// --- when actions start -------------------------------------------------------------------------

TEST_F(ActionManagerTest, ActionRunFromAnActionCallbackStartsOnTheNextFrame) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    a->runAction(eng::CallFunc::create([&] {
        b->runAction(ActionProbe::create(1.f, "late", &log));
        a->runAction(ActionProbe::create(1.f, "self", &log));
    }));
    step();
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);  // already counted as running
    step();
    EXPECT_EQ(log.events, (std::vector<std::string>{"self:start", "late:start"}));
    EXPECT_EQ(log.times, (std::vector<float>{0.f, 0.f}));
}

TEST_F(ActionManagerTest, NodeThatEntersLaterStartsItsActionsOnEnter) {
    Node* node = Node::create();
    node->retain();
    node->runAction(ActionProbe::create(0.5f, "p", &log));
    node->runAction(eng::MoveBy::create(0.5f, eng::Vec2(100.f, 0.f)));
    stepFrames(10);
    EXPECT_TRUE(log.events.empty());

    node->setPosition(40.f, 0.f);  // the move starts from where the node stands when it enters
    scene()->addChild(node);
    node->release();
    step(0.25f);
    EXPECT_EQ(log.events, std::vector<std::string>{"p:start"});
    EXPECT_FLOAT_EQ(node->getPositionX(), 40.f);
    step(0.25f);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 140.f);
    EXPECT_EQ(log.count("p:end"), 1);
}

TEST_F(ActionManagerTest, PausedNodeKeepsItsPlace) {
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(ActionProbe::create(1.f, "p", &log));
    step(0.25f);
    step(0.25f);
    node->pause();
    stepFrames(5, 0.25f);
    node->resume();
    step(0.25f);
    EXPECT_EQ(log.times, (std::vector<float>{0.f, 0.25f, 0.5f}));
}

TEST_F(ActionManagerTest, MovingANodeToAnotherParentKeepsItsActionsGoing) {
    Node* from = Node::create();
    Node* to = Node::create();
    Node* node = Node::create();
    scene()->addChild(from);
    scene()->addChild(to);
    from->addChild(node);
    node->runAction(ActionProbe::create(1.f, "p", &log));
    step();
    step(0.25f);
    node->retain();
    node->removeFromParentAndCleanup(false);
    step(0.25f);  // out of the scene: paused
    to->addChild(node);
    node->release();
    step(0.25f);
    EXPECT_EQ(log.times, (std::vector<float>{0.f, 0.25f, 0.5f}));
    EXPECT_EQ(log.count("p:stop"), 0);
}

// --- time scale ---------------------------------------------------------------------------------

struct ScaleCase {
    float timeScale;
    int framesToArrive;  // 0.25 s frames after the first one
};

class ActionTimeScale : public eng_test::EngineFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ActionTimeScale, ScalesEveryAction) {
    const auto& c = GetParam();
    eng::Director::getInstance()->getScheduler()->setTimeScale(c.timeScale);
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(eng::MoveTo::create(1.f, eng::Vec2(100.f, 0.f)));
    step(0.25f);
    int frames = 0;
    while (node->getPositionX() < 100.f && frames < 100) {
        step(0.25f);
        ++frames;
    }
    EXPECT_EQ(frames, c.framesToArrive);
}

INSTANTIATE_TEST_SUITE_P(Scales, ActionTimeScale,
                         ::testing::Values(ScaleCase{1.f, 4}, ScaleCase{2.f, 2}, ScaleCase{0.5f, 8}));

// --- tags ---------------------------------------------------------------------------------------

TEST_F(ActionManagerTest, TagsFindAndStopActions) {
    Node* node = Node::create();
    scene()->addChild(node);
    auto* first = ActionProbe::create(1.f, "first", &log);
    auto* second = ActionProbe::create(1.f, "second", &log);
    auto* other = ActionProbe::create(1.f, "other", &log);
    first->setTag(7);
    second->setTag(7);
    other->setTag(9);
    node->runAction(first);
    node->runAction(second);
    node->runAction(other);
    node->runAction(eng::DelayTime::create(1.f));  // untagged
    step();

    EXPECT_EQ(node->getActionByTag(7), first);
    EXPECT_EQ(node->getActionByTag(9), other);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    EXPECT_EQ(node->getActionByTag(eng::Action::kInvalidTag), nullptr);

    node->stopActionByTag(7);
    EXPECT_EQ(log.count("first:stop"), 1);
    EXPECT_EQ(node->getActionByTag(7), second);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);

    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    EXPECT_EQ(log.count("second:stop"), 1);
    EXPECT_EQ(log.count("other:stop"), 1);
    step();
    EXPECT_EQ(log.count("second:end"), 0);
}

TEST_F(ActionManagerTest, FinishedActionNoLongerAnswersItsTag) {
    Node* node = Node::create();
    scene()->addChild(node);
    auto* popIn = eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.2f), eng::ScaleTo::create(0.1f, 1.f));
    popIn->setTag(10001);
    node->runAction(popIn);
    step();
    EXPECT_NE(node->getActionByTag(10001), nullptr);
    step(0.3f);
    EXPECT_EQ(node->getActionByTag(10001), nullptr);
    EXPECT_FLOAT_EQ(node->getScale(), 1.f);
}

// --- callbacks that change what runs ------------------------------------------------------------

TEST_F(ActionManagerTest, CallbackRemovingItsOwnNodeEndsTheSequenceSafely) {
    bool gone = false;
    bool after = false;
    Node* node = Watched::create(&gone);
    scene()->addChild(node);
    node->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.1f), eng::CallFunc::create([node] { node->removeFromParent(); }),
        eng::CallFunc::create([&] { after = true; }), ActionProbe::create(1.f, "after", &log)));
    node->runAction(ActionProbe::create(1.f, "sibling", &log));
    step();
    step(0.2f);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(after);
    EXPECT_EQ(log.count("after:start"), 0);
    EXPECT_EQ(log.count("sibling:stop"), 1);
    step();
}

TEST_F(ActionManagerTest, RemoveSelfAtTheEndOfASequenceDestroysTheNode) {
    bool gone = false;
    bool after = false;
    Node* node = Watched::create(&gone);
    scene()->addChild(node);
    node->runAction(eng::Sequence::create(eng::FadeOut::create(0.2f), eng::RemoveSelf::create(),
                                          eng::CallFunc::create([&] { after = true; })));
    step();
    step(0.1f);
    EXPECT_FALSE(gone);
    step(0.1f);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(after);
}

TEST_F(ActionManagerTest, CallbackStoppingEveryActionOfItsNodeStopsTheOnesNotYetStepped) {
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(eng::CallFunc::create([node] { node->stopAllActions(); }));
    node->runAction(ActionProbe::create(1.f, "later", &log));
    step();
    EXPECT_TRUE(log.times.empty());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, CallbackDestroyingAnotherNodeSkipsItsActions) {
    bool gone = false;
    Node* killer = Node::create();
    Node* victim = Watched::create(&gone);
    scene()->addChild(killer);
    scene()->addChild(victim);
    killer->runAction(eng::CallFunc::create([victim] { victim->removeFromParent(); }));
    victim->runAction(ActionProbe::create(1.f, "victim", &log));
    step();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(log.times.empty());
    step();
}

TEST_F(ActionManagerTest, CallbackStoppingItsOwnSequenceEndsIt) {
    Node* node = Node::create();
    scene()->addChild(node);
    eng::Sequence* seq = nullptr;
    seq = eng::Sequence::create(eng::CallFunc::create([&] { node->stopAction(seq); }),
                                ActionProbe::create(1.f, "rest", &log));
    node->runAction(seq);
    step();
    step();
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ThrowingCallbacksCostOnlyTheirAction) {
    bool after = false;
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(eng::Sequence::create(eng::CallFunc::create([] { throw std::runtime_error("boom"); }),
                                          eng::CallFunc::create([&] { after = true; })));
    node->runAction(Throwing::create());
    node->runAction(eng::MoveTo::create(0.5f, eng::Vec2(10.f, 0.f)));
    step();
    EXPECT_TRUE(after);  // the sequence goes on after a throwing callback
    EXPECT_EQ(logCount("boom"), 1);
    EXPECT_EQ(logCount("bad step"), 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);  // the throwing action is dropped
    step(1.f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
}

TEST_F(ActionManagerTest, ActionAlreadyRunningIsNotAddedTwice) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    auto* probe = ActionProbe::create(1.f, "p", &log);
    a->runAction(probe);
    b->runAction(probe);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    step();
    EXPECT_EQ(log.count("p:start"), 1);
}
