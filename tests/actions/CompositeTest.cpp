// Sequences, spawns, repeats and speed: every part ends with update(1) exactly once, in order,
// however large the step, and a stopped composite stops the part that runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/actions/ActionProbe.h"
#include "tests/support/EngineFixture.h"

using eng::Node;
using eng_test::ActionProbe;
using Events = std::vector<std::string>;

class CompositeTest : public eng_test::ProbeFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        node = Node::create();
        scene()->addChild(node);
    }
    ActionProbe* probe(float duration, const char* name) { return ActionProbe::create(duration, name, &log); }

    Node* node = nullptr;
};

// --- a step that spans several parts ------------------------------------------------------------

struct SpanCase {
    const char* what;
    std::vector<float> steps;  // after the first frame
};

class SequenceSpan : public CompositeTest, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(SequenceSpan, EndsEveryPartOnceInOrder) {
    bool called = false;
    node->runAction(eng::Sequence::create(probe(0.2f, "a"), probe(0.3f, "b"), eng::CallFunc::create([&] {
                                              log.events.push_back("call");
                                              called = true;
                                          }),
                                          probe(0.5f, "d"), nullptr));
    step();
    for (float dt : GetParam().steps) step(dt);
    EXPECT_TRUE(called);
    EXPECT_EQ(log.events, (Events{"a:start", "a:end", "a:stop", "b:start", "b:end", "b:stop", "call",
                                  "d:start", "d:end", "d:stop"}))
        << GetParam().what;
    EXPECT_EQ(log.times.back(), 1.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Steps, SequenceSpan,
                         ::testing::Values(SpanCase{"one step over all of it", {5.f}},
                                           SpanCase{"a step from inside a to inside d", {0.1f, 0.6f, 1.f}},
                                           SpanCase{"steps on the boundaries", {0.2f, 0.3f, 0.5f}},
                                           SpanCase{"small steps", std::vector<float>(40, 0.05f)}));

TEST_F(CompositeTest, SequenceGivesEachPartItsOwnTime) {
    node->runAction(eng::Sequence::create(probe(0.5f, "a"), probe(1.f, "b")));
    step();       // a at 0
    step(0.25f);  // a at 0.5
    step(0.5f);   // a ends, b at 0.25
    EXPECT_EQ(log.times, (std::vector<float>{0.f, 0.5f, 1.f, 0.25f}));
}

TEST_F(CompositeTest, NestedCompositesEndEveryInnerPartOnce) {
    node->runAction(eng::Sequence::create(
        eng::Spawn::create(probe(0.1f, "a"), eng::Sequence::create(probe(0.05f, "b"), probe(0.05f, "c"))),
        eng::Repeat::create(eng::Sequence::create(probe(0.1f, "d"), probe(0.1f, "e")), 3)));
    step();
    step(10.f);
    for (const char* end : {"a:end", "b:end", "c:end"}) EXPECT_EQ(log.count(end), 1) << end;
    EXPECT_EQ(log.count("d:end"), 3);
    EXPECT_EQ(log.count("e:end"), 3);
    EXPECT_EQ(log.count("d:start"), 3);
    EXPECT_EQ(log.events.back(), "e:stop");
}

// --- repeats ------------------------------------------------------------------------------------

struct RepeatCase {
    unsigned int times;
    std::vector<float> steps;  // after the first frame
    int ended;                 // rounds ended after the steps
};

class RepeatCount : public CompositeTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatCount, RunsTheGivenNumberOfRounds) {
    const auto& c = GetParam();
    node->runAction(eng::Repeat::create(probe(0.5f, "r"), c.times));
    step();
    for (float dt : c.steps) step(dt);
    EXPECT_EQ(log.count("r:end"), c.ended);
    EXPECT_EQ(log.count("r:start"), log.count("r:stop") + (node->getNumberOfRunningActions() ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, RepeatCount,
    ::testing::Values(RepeatCase{3, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 1.f}, 3},  // stepped
                      RepeatCase{3, {100.f}, 3},                                          // one huge step
                      RepeatCase{3, {0.75f}, 1},  // halfway in round 2
                      RepeatCase{1, {0.5f}, 1}, RepeatCase{0, {1.f}, 0}));

TEST_F(CompositeTest, RepeatForeverCarriesTheTimeLeftOver) {
    node->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.f, 90.f)));
    step();
    step(0.75f);
    EXPECT_FLOAT_EQ(node->getRotation(), 67.5f);
    step(0.5f);  // the round ends at 90; a quarter of the next one
    EXPECT_FLOAT_EQ(node->getRotation(), 112.5f);
    step(30.f);  // one new round per frame at most, never done
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// --- spawn and speed ----------------------------------------------------------------------------

TEST_F(CompositeTest, SpawnEndsEachPartOnItsOwnTime) {
    node->runAction(eng::Spawn::create(probe(0.2f, "short"), probe(0.5f, "long")));
    step();
    step(0.3f);
    EXPECT_EQ(log.count("short:end"), 1);
    EXPECT_EQ(log.count("long:end"), 0);
    step(0.3f);
    EXPECT_EQ(log.count("short:end"), 1);
    EXPECT_EQ(log.count("long:end"), 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, SpeedRunsTheActionFaster) {
    node->runAction(eng::Speed::create(eng::MoveBy::create(1.f, eng::Vec2(100.f, 0.f)), 2.f));
    step();
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// --- stopping -----------------------------------------------------------------------------------

TEST_F(CompositeTest, StoppingASequenceStopsTheRunningPartOnly) {
    node->runAction(eng::Sequence::create(probe(0.2f, "a"), probe(0.3f, "b"), probe(0.3f, "c")));
    step();
    step(0.3f);
    node->stopAllActions();
    step(1.f);
    EXPECT_EQ(log.events, (Events{"a:start", "a:end", "a:stop", "b:start", "b:stop"}));
}

// --- an overshooting ease around composites -----------------------------------------------------

TEST_F(CompositeTest, OvershootingEaseCarriesThroughSpawnAndSequence) {
    Node* popped = Node::create();
    scene()->addChild(popped);
    node->setScale(0.5f);
    popped->setScale(0.5f);
    node->runAction(eng::EaseBackOut::create(
        eng::Spawn::create(eng::ScaleTo::create(0.35f, 1.f), eng::FadeTo::create(0.3f, 0))));
    popped->runAction(eng::EaseBackOut::create(
        eng::Sequence::create(eng::DelayTime::create(0.05f), eng::ScaleTo::create(0.3f, 1.f))));
    float most = 0.f, mostPopped = 0.f;
    for (int i = 0; i < 40; ++i) {
        step();
        most = std::max(most, node->getScale());
        mostPopped = std::max(mostPopped, popped->getScale());
    }
    EXPECT_GT(most, 1.02f);  // the pop-in overshoots
    EXPECT_GT(mostPopped, 1.02f);
    EXPECT_EQ(node->getScale(), 1.f);  // and lands exactly
    EXPECT_EQ(popped->getScale(), 1.f);
    EXPECT_EQ(node->getOpacity(), 0);
}

// --- copies and reverses ------------------------------------------------------------------------

TEST_F(CompositeTest, ReversedSequenceReturnsToTheStart) {
    auto* there = eng::Sequence::create(eng::MoveBy::create(0.5f, eng::Vec2(10.f, 0.f)),
                                        eng::JumpBy::create(0.5f, eng::Vec2(0.f, 5.f), 20.f, 2));
    node->setPosition(3.f, 4.f);
    node->runAction(eng::Sequence::create(there, there->reverse()));
    step();
    step(10.f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 3.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 4.f);
}

TEST_F(CompositeTest, CopyOfACompositeWithAnUncopyablePartIsNull) {
    EXPECT_EQ(eng::Sequence::create(eng::DelayTime::create(1.f), probe(1.f, "p"))->clone(), nullptr);
    EXPECT_EQ(eng::Spawn::create(probe(1.f, "p"))->clone(), nullptr);
    EXPECT_EQ(eng::Repeat::create(probe(1.f, "p"), 2)->clone(), nullptr);
    EXPECT_EQ(eng::EaseSineOut::create(probe(1.f, "p"))->clone(), nullptr);

    auto* move = eng::Sequence::create(eng::MoveTo::create(0.5f, eng::Vec2(7.f, 8.f)), eng::Hide::create());
    Node* other = Node::create();
    scene()->addChild(other);
    node->runAction(move);
    other->runAction(move->clone());
    step();
    step(1.f);
    for (Node* n : {node, other}) {
        EXPECT_EQ(n->getPosition(), eng::Vec2(7.f, 8.f));
        EXPECT_FALSE(n->isVisible());
    }
}
