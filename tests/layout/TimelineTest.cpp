#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/MissRecorder.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/EngineFixture.h"

using eng::LayoutLoader;
using eng::Node;
using eng::Timeline;

namespace {

std::string fixture(const char* name) {
    return std::string(PLOMBARO_FIXTURES) + "/" + name;
}

int count(const std::vector<std::string>& v, const std::string& s) {
    return int(std::count(v.begin(), v.end(), s));
}

class TimelineTest : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        eng::MissRecorder::getInstance()->clear();
    }

    // A layout's tree in the scene, running its own timeline with every event recorded.
    struct Built {
        Node* root;
        Timeline* timeline;
    };
    Built build(const char* file) {
        Node* root = LayoutLoader::createNode(fixture(file));
        Timeline* tl = LayoutLoader::createTimeline(fixture(file));
        EXPECT_NE(tl, nullptr) << file;
        scene()->addChild(root);
        root->runAction(tl);
        return {root, tl};
    }
    void record(Timeline* tl) {
        tl->setFrameEventCallFunc([this](const std::string& text) { events.push_back(text); });
    }
    // n steps of `framesPerStep` timeline frames each (at the fixtures' 60 fps).
    void run(int n, float framesPerStep = 1.f) {
        for (int i = 0; i < n; ++i) step(kFrame * framesPerStep);
    }
    static Node* at(Node* root, const char* a, const char* b = nullptr) {
        Node* n = root->getChildByName(a);
        return b && n ? n->getChildByName(b) : n;
    }

    std::vector<std::string> events;
};

struct PlayCase {
    const char* animation;
    int steps;
    float framesPerStep;
    std::vector<std::string> expected;
    int lastFrame;
};

class NamedAnimation : public TimelineTest, public ::testing::WithParamInterface<PlayCase> {};

// Each named animation plays its own frame range once, delivers exactly the events of that range
// (the end frame's included, empty texts never), however large the steps, and stops at its end.
TEST_P(NamedAnimation, DeliversEveryEventOfItsRangeOnceAndStopsAtTheEnd) {
    const PlayCase& c = GetParam();
    Built b = build("anims.csb");
    record(b.timeline);
    ASSERT_TRUE(b.timeline->play(c.animation, false));
    run(c.steps, c.framesPerStep);
    EXPECT_EQ(events, c.expected);
    EXPECT_FALSE(b.timeline->isPlaying());
    EXPECT_EQ(b.timeline->getCurrentFrame(), c.lastFrame);
    run(20);  // held at its end: nothing more
    EXPECT_EQ(events, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, NamedAnimation,
    ::testing::Values(PlayCase{"one", 10, 1.f, {"start1", "e5", "end1"}, 10},
                      PlayCase{"one", 1, 10.f, {"start1", "e5", "end1"}, 10},   // one step lands on the end
                      PlayCase{"one", 1, 500.f, {"start1", "e5", "end1"}, 10},  // clamped far past the end
                      PlayCase{
                          "one", 4, 3.3f, {"start1", "e5", "end1"}, 10},  // steps between the event frames
                      PlayCase{"two", 9, 1.f, {"e15", "end2"}, 20},
                      PlayCase{"two", 3, 4.f, {"e15", "end2"}, 20}));

TEST_F(TimelineTest, KeyframesMoveFadeAndHideTheBoundNodes) {
    Built b = build("anims.csb");
    b.timeline->gotoFrameAndPause(5);
    step();
    Node* a = at(b.root, "a");
    EXPECT_FLOAT_EQ(a->getPositionX(), 50.f);
    EXPECT_FLOAT_EQ(a->getPositionY(), 25.f);
    EXPECT_EQ(at(b.root, "a", "b")->getOpacity(), 205);
    EXPECT_TRUE(at(b.root, "a", "b")->isVisible());
    EXPECT_FALSE(b.timeline->isPlaying());
    run(5);  // held
    EXPECT_FLOAT_EQ(a->getPositionX(), 50.f);

    b.timeline->gotoFrameAndPause(15);
    EXPECT_FALSE(at(b.root, "a", "b")->isVisible());
    EXPECT_FLOAT_EQ(a->getPositionX(), 100.f);  // past the last key: its value holds
}

TEST_F(TimelineTest, AnUnknownAnimationNameChangesNothingAndIsRecordedAsAMiss) {
    Built b = build("anims.csb");
    record(b.timeline);
    b.timeline->play("one", false);
    run(3);
    EXPECT_FALSE(b.timeline->play("nope", true));
    EXPECT_TRUE(b.timeline->isPlaying());
    EXPECT_FALSE(b.timeline->isLooping());
    run(10);
    EXPECT_EQ(events, (std::vector<std::string>{"start1", "e5", "end1"}));
    auto misses = eng::MissRecorder::getInstance()->getMisses();
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0].kind, eng::MissRecorder::Kind::Animation);
    EXPECT_EQ(misses[0].what, "nope");
    EXPECT_NE(misses[0].where.find("anims.csb"), std::string::npos);
}

TEST_F(TimelineTest, InstallingAnEventCallbackReplacesTheOldOneAndAnEmptyOneRemovesIt) {
    Built b = build("anims.csb");
    std::vector<std::string> first;
    b.timeline->setFrameEventCallFunc([&](const std::string& t) { first.push_back(t); });
    record(b.timeline);
    b.timeline->play("one", false);
    run(10);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(events.size(), 3u);

    b.timeline->setFrameEventCallFunc(nullptr);
    b.timeline->play("one", false);
    run(10);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_TRUE(first.empty());
}

struct LoopCase {
    int steps;
    float framesPerStep;
    int passes;  // completed passes: end callbacks and end events
    int e5;      // the middle event, once per pass reached
    int start1;  // the start frame's event, once per pass begun
};

class Looping : public TimelineTest, public ::testing::WithParamInterface<LoopCase> {};

// A loop fires its events again on every pass and calls the end and last-frame callbacks once per
// pass, also when one step spans several passes.
TEST_P(Looping, FiresEveryPassAgain) {
    const LoopCase& c = GetParam();
    Built b = build("anims.csb");
    record(b.timeline);
    int ends = 0, lastFrames = 0;
    b.timeline->setAnimationEndCallFunc("one", [&] { ++ends; });
    b.timeline->setLastFrameCallFunc([&] { ++lastFrames; });
    b.timeline->play("one", true);
    run(c.steps, c.framesPerStep);
    EXPECT_EQ(count(events, "end1"), c.passes);
    EXPECT_EQ(ends, c.passes);
    EXPECT_EQ(lastFrames, c.passes);
    EXPECT_EQ(count(events, "e5"), c.e5);
    EXPECT_EQ(count(events, "start1"), c.start1);
    EXPECT_EQ(count(events, "e15"), 0);
    EXPECT_TRUE(b.timeline->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Steps, Looping,
                         ::testing::Values(LoopCase{32, 1.f, 3, 3, 4}, LoopCase{8, 4.f, 3, 3, 4},
                                           LoopCase{1, 25.f, 2, 3, 3}, LoopCase{2, 9.5f, 1, 2, 2}));

TEST_F(TimelineTest, TheEndCallbackRunsOnEveryPlayThroughAndOnlyForItsAnimation) {
    Built b = build("anims.csb");
    int oneEnds = 0, twoEnds = 0;
    b.timeline->setAnimationEndCallFunc("one", [&] { ++oneEnds; });
    b.timeline->setAnimationEndCallFunc("two", [&] { ++twoEnds; });
    for (int i = 0; i < 3; ++i) {
        b.timeline->play("one", false);
        run(12);
    }
    EXPECT_EQ(oneEnds, 3);
    EXPECT_EQ(twoEnds, 0);
    b.timeline->setAnimationEndCallFunc("one", nullptr);
    b.timeline->play("one", false);
    run(12);
    EXPECT_EQ(oneEnds, 3);
}

// The logo plays "join" and, at its event, switches to a looping "wait": the new animation starts
// at its first frame, and nothing of the old one is delivered after the switch.
TEST_F(TimelineTest, AnEventCallbackMaySwitchToAnotherAnimation) {
    Built b = build("anims.csb");
    b.timeline->setFrameEventCallFunc([&](const std::string& t) {
        events.push_back(t);
        if (t == "e5") b.timeline->play("two", false);
    });
    b.timeline->play("one", false);
    run(1, 8.f);  // past e5 and the empty event at 8
    EXPECT_EQ(events, (std::vector<std::string>{"start1", "e5"}));
    EXPECT_EQ(b.timeline->getCurrentFrame(), 11);
    run(10);
    EXPECT_EQ(events, (std::vector<std::string>{"start1", "e5", "e15", "end2"}));
}

TEST_F(TimelineTest, AnEventCallbackMayRemoveTheLayoutItRunsOn) {
    Built b = build("anims.csb");
    b.root->retain();
    b.timeline->setFrameEventCallFunc([&](const std::string& t) {
        events.push_back(t);
        if (t == "e5") b.root->removeFromParent();
    });
    b.timeline->play("one", false);
    run(1, 20.f);
    EXPECT_EQ(events, (std::vector<std::string>{"start1", "e5"}));
    run(5);
    EXPECT_EQ(events.size(), 2u);
    b.root->release();
}

// The coin bar's "bag" runs the fly-bag light of another file: its tracks bind to the bag's own
// children by name, not to the nodes of the file the timeline came from.
TEST_F(TimelineTest, OneFilesTimelineAnimatesTheMatchingNodesOfAnotherLayout) {
    Node* bar = LayoutLoader::createNode(fixture("top_bar.csb"));
    Node* lightTree = LayoutLoader::createNode(fixture("bag_light.csb"));
    scene()->addChild(bar);
    scene()->addChild(lightTree);
    Node* bag = bar->getChildByName("bag");
    Timeline* tl = LayoutLoader::createTimeline(fixture("bag_light.csb"));
    ASSERT_NE(tl, nullptr);
    bag->runAction(tl);
    record(tl);
    tl->play("fly", false);
    run(30);
    EXPECT_EQ(bag->getChildByName("light")->getOpacity(), 240);
    EXPECT_FLOAT_EQ(bag->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(bag->getScaleY(), 3.f);
    EXPECT_EQ(bar->getChildByName("light")->getOpacity(), 7);        // same name, outside the bag
    EXPECT_EQ(lightTree->getChildByName("light")->getOpacity(), 0);  // the file's own tree
    EXPECT_FLOAT_EQ(bar->getScaleX(), 1.f);
    EXPECT_EQ(events, (std::vector<std::string>{"finish"}));
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

// The node a timeline runs on owns it through its action list; the timeline must not hold that node
// back, or a layout removed without cleanup would never be freed.
TEST_F(TimelineTest, ATimelineDoesNotHoldTheNodeItRunsOn) {
    Node* bag = LayoutLoader::createNode(fixture("bag_light.csb"));
    scene()->addChild(bag);
    step();  // the autorelease pool lets go of it: only the scene holds it now
    unsigned before = bag->getReferenceCount();
    Timeline* tl = LayoutLoader::createTimeline(fixture("bag_light.csb"));
    bag->runAction(tl);
    tl->play("fly", true);
    run(3);
    EXPECT_EQ(bag->getReferenceCount(), before);
    EXPECT_NE(bag->getScaleX(), 1.f);  // its own track ("") does animate it
}

TEST_F(TimelineTest, ATrackWhoseNodeIsMissingIsRecordedAndTheOthersStillPlay) {
    Node* bare = Node::create();
    bare->setName("bare");
    Node* light = Node::create();
    light->setName("light");
    bare->addChild(light);
    scene()->addChild(bare);
    Timeline* tl = LayoutLoader::createTimeline(fixture("anims.csb"));
    bare->runAction(tl);
    tl->gotoFrameAndPlay(0, false);
    run(25);
    auto misses = eng::MissRecorder::getInstance()->getMisses();
    ASSERT_EQ(misses.size(), 2u);  // "a" and "a/b", each once
    EXPECT_EQ(misses[0].kind, eng::MissRecorder::Kind::Node);
    EXPECT_EQ(misses[0].what, "a");
    EXPECT_EQ(misses[1].what, "a/b");
    EXPECT_FALSE(tl->isPlaying());
}

TEST_F(TimelineTest, TwoTreesOfOneFileAnimateIndependently) {
    Built first = build("anims.csb");
    Built second = build("anims.csb");
    std::vector<std::string> secondEvents;
    record(first.timeline);
    second.timeline->setFrameEventCallFunc([&](const std::string& t) { secondEvents.push_back(t); });
    first.timeline->play("one", false);
    second.timeline->gotoFrameAndPause(0);
    run(10);
    EXPECT_FLOAT_EQ(at(first.root, "a")->getPositionX(), 100.f);
    EXPECT_FLOAT_EQ(at(second.root, "a")->getPositionX(), 0.f);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_TRUE(secondEvents.empty());
    EXPECT_NE(at(first.root, "a"), at(second.root, "a"));
}

TEST_F(TimelineTest, WholeTimelineFromAFramePlaysToTheLastFrameAtTheChosenSpeed) {
    Built b = build("anims.csb");
    record(b.timeline);
    b.timeline->setTimeSpeed(2.f);
    b.timeline->gotoFrameAndPlay(0, false);
    run(5);
    EXPECT_EQ(b.timeline->getCurrentFrame(), 10);
    EXPECT_TRUE(b.timeline->isPlaying());
    b.timeline->pause();
    run(5);
    EXPECT_EQ(b.timeline->getCurrentFrame(), 10);
    b.timeline->resume();
    run(5);
    EXPECT_EQ(b.timeline->getCurrentFrame(), 20);
    EXPECT_FALSE(b.timeline->isPlaying());
    EXPECT_EQ(events, (std::vector<std::string>{"start1", "e5", "end1", "e15", "end2"}));
}

// Timelines made in code: a 42-frame picture-and-event animation stepping z order and visibility.
TEST_F(TimelineTest, ATimelineBuiltInCodePlaysLikeALoadedOne) {
    Node* root = Node::create();
    Node* part = Node::create();
    part->setName("part");
    root->addChild(part);
    scene()->addChild(root);
    Timeline* tl = Timeline::create();
    tl->setDuration(42);
    int z = tl->addTrack("part", Timeline::Property::ZOrder);
    int vis = tl->addTrack("part", Timeline::Property::Visible);
    for (int f = 0; f <= 42; f += 2) {
        Timeline::Key k;
        k.frame = f;
        k.x = float(f);
        tl->addKey(z, k);
        if (f % 14 == 0) tl->addEventFrame(f, "chg");
    }
    Timeline::Key hide;
    hide.frame = 21;
    hide.x = 0.f;
    tl->addKey(vis, hide);
    root->runAction(tl);
    record(tl);
    tl->gotoFrameAndPlay(0, false);
    run(1, 15.f);
    EXPECT_EQ(part->getLocalZOrder(), 14);
    EXPECT_TRUE(part->isVisible());  // its only key comes later
    run(1, 100.f);
    EXPECT_EQ(part->getLocalZOrder(), 42);
    EXPECT_FALSE(part->isVisible());
    EXPECT_EQ(count(events, "chg"), 4);  // frames 0, 14, 28, 42
}

TEST_F(TimelineTest, APictureKeyWithoutItsFrameKeepsThePictureAndIsRecorded) {
    Node* root = Node::create();
    eng::Sprite* part = eng::Sprite::create();
    part->setName("part");
    root->addChild(part);
    scene()->addChild(root);
    Timeline* tl = Timeline::create();
    tl->setSource("coin.csb");
    int track = tl->addTrack("part", Timeline::Property::Frame);
    Timeline::Key k;
    k.frame = 2;
    k.text = "res/game/img/coins/coin99.png";
    tl->addKey(track, k);
    root->runAction(tl);
    tl->gotoFrameAndPlay(0, true);
    run(30);
    auto misses = eng::MissRecorder::getInstance()->getMisses();
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0].kind, eng::MissRecorder::Kind::Frame);
    EXPECT_EQ(misses[0].what, "res/game/img/coins/coin99.png");
    EXPECT_EQ(misses[0].where, "coin.csb track \"part\"");
}

}  // namespace
