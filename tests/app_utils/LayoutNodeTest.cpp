/*
 * Exercises nodes built from a layout file: reading and caching, finding child nodes by path,
 * playing the timeline with its events, and button taps. The fixture hooks the file layer to count
 * layout reads, and probe() builds a node from one sample file and puts it in the running scene.
 * Tests then start an animation or send touches, advance the scene by frames, and look at the
 * timeline, the node positions or the recorded callbacks. Nothing moves between those frame steps,
 * so each expectation depends on how many frames came before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppUtilsFixture.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "ui/base/CsbNode.h"
#include "utils/CsbActMgr.h"

namespace {

class LayoutNodes : public AppUtilsFixture {
protected:
    void SetUp() override {
        AppUtilsFixture::SetUp();
        // Counts whole-file reads of layouts: the file layer runs its hook after every one.
        auto* files = eng::FileUtils::getInstance();
        files->setEnableDataCrypto("csb", 0);
        // The hook leaves the bytes untouched; it does nothing but count names that contain
        // ".csb".
        files->setDataDecodeFun([this](const std::string& name, unsigned char*, uint32_t&, int) {
            if (name.find(".csb") != std::string::npos) ++layoutReads;
        });
    }
    // Adds the node to the scene so that frame steps and touches reach it. The position is the
    // point that the button tests touch, so moving it would make their taps miss. The bind flag
    // decides whether the layout's buttons react.
    CsbNode* probe(bool bind = true) {
        CsbNode* node = CsbNode::create(path, bind);
        scene()->addChild(node);
        node->setPosition(360.f, 640.f);
        return node;
    }
    const std::string path = fixture("ui/probe.csb");
    int layoutReads = 0;
};

// Three nodes and one separate timeline cost a single read, so CsbNode and CsbActMgr draw on the
// same cached file data.
TEST_F(LayoutNodes, AFileIsReadOnceHoweverOftenItIsBuilt) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(probe()->getCsbNode(), nullptr);
    EXPECT_NE(CsbActMgr::getInstance()->createTimeLine(path), nullptr);
    EXPECT_EQ(layoutReads, 1);
    EXPECT_EQ(logCount("QQQ CSHandler::printLog CS size = "), 1);
}

// A missing file still gives a usable node, just without layout or timeline, so callers need not
// check before playing or stopping. The failure is remembered as well: three attempts log once. An
// empty path is different and gives null.
TEST_F(LayoutNodes, AMissingFileIsLoggedOnceAndGivesAnEmptyNode) {
    for (int i = 0; i < 3; ++i) {
        CsbNode* node = CsbNode::create("res/no/such/layout.csb", true);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getCsbNode(), nullptr);
        EXPECT_EQ(node->getCsbTimeline(), nullptr);
        EXPECT_EQ(node->getSubNode("root"), nullptr);
        // Both forms of play(), by name and by start frame, must cope with the absent timeline,
        // and so must the two calls after them.
        node->play("enter", false, [](std::string) {});
        node->play(0, true, nullptr);
        node->gotoFrame(3);
        node->stop();
    }
    EXPECT_EQ(logCount("Classes/utils/CSHandler function:loadData line:34"), 1);
    EXPECT_EQ(CsbNode::create("", true), nullptr);
    EXPECT_EQ(CsbActMgr::getInstance()->createNode(""), nullptr);
    EXPECT_EQ(CsbActMgr::getInstance()->createTimeLine(""), nullptr);
}

struct PathCase {
    std::string path;
    std::string found;  // name of the node found; "-" for none
};

class SubNodePaths : public LayoutNodes, public ::testing::WithParamInterface<PathCase> {};

TEST_P(SubNodePaths, FollowNamesOneByOne) {
    CsbNode* node = probe();
    eng::Node* found = node->getSubNode(GetParam().path);
    if (GetParam().found == "-") {
        EXPECT_EQ(found, nullptr);
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getName(), GetParam().found);
    }
    // The index operator must agree with getSubNode(), also when both find nothing.
    EXPECT_EQ((*node)[GetParam().path.c_str()], found);
}

// Each part between slashes names a direct child of the node found before it, so "root/a/b" goes
// from root to a to b. An empty part is not skipped: "root//btn_close" and "root/" look for a
// child with no name and fail.
INSTANTIATE_TEST_SUITE_P(
    Paths, SubNodePaths,
    ::testing::Values(PathCase{"root/btn_close", "btn_close"}, PathCase{"root/a/b", "b"},
                      PathCase{"root", "root"}, PathCase{"nope/btn_close", "-"}, PathCase{"root/nope", "-"},
                      PathCase{"root//btn_close", "-"}, PathCase{"root/", "-"},
                      PathCase{"", "-"}));  // no name finds no node, not even a nameless one

// With a start node given, the first name is sought among its children. That is why "root" is not
// found from root itself.
TEST_F(LayoutNodes, LookupsCanStartBelowTheRoot) {
    CsbNode* node = probe();
    eng::Node* root = node->getSubNode("root");
    EXPECT_EQ(node->getSubNode("a/b", root), node->getSubNode("root/a/b"));
    EXPECT_EQ(node->getSubNode("root", root), nullptr);
}

TEST_F(LayoutNodes, ALayoutHoldsItsFirstFrameUntilPlayed) {
    CsbNode* node = probe();
    ASSERT_NE(node->getCsbTimeline(), nullptr);
    // Frames pass in the scene, but without play() the timeline stays on frame 0.
    stepFrames(20);
    EXPECT_FALSE(node->getCsbTimeline()->isPlaying());
    EXPECT_EQ(node->getCsbTimeline()->getCurrentFrame(), 0);
    EXPECT_TRUE(node->isCascadeOpacityEnabled());
    EXPECT_TRUE(node->isCascadeColorEnabled());
}

TEST_F(LayoutNodes, PlayingAnUnknownAnimationChangesNothing) {
    CsbNode* node = probe();
    std::vector<std::string> first, second;
    node->play(0, false, [&](std::string e) { first.push_back(e); });
    // The failed play() must leave both the running animation and its callback in place, so the
    // events still arrive in first and second stays empty. The 40 frames run past the end of the
    // timeline.
    node->play("no_such", false, [&](std::string e) { second.push_back(e); });
    EXPECT_FALSE(node->existAnim("no_such"));
    EXPECT_TRUE(node->existAnim("enter"));
    stepFrames(40);
    EXPECT_EQ(first, (std::vector<std::string>{"half", "entered", "finish"})) << "no empty event text";
    EXPECT_TRUE(second.empty());
}

TEST_F(LayoutNodes, ALaterPlayReplacesTheEventCallbackAndAnEmptyOneRemovesIt) {
    CsbNode* node = probe();
    std::vector<std::string> a, b;
    node->play("enter", false, [&](std::string e) { a.push_back(e); });
    // The second play() comes before any frame has passed, so the first callback has had no chance
    // to hear an event.
    node->play("idle", false, [&](std::string e) { b.push_back(e); });
    stepFrames(30);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b, (std::vector<std::string>{"entered", "finish"}));  // its start frame counts as reached
    // A null callback in play() clears the one left by "idle". The callback set afterwards is
    // cleared too before any frame runs, so a must still be empty.
    node->play("enter", false, nullptr);
    node->setCsbEventCallback([&](std::string e) { a.push_back(e); });
    node->setCsbEventCallback(nullptr);
    stepFrames(30);
    EXPECT_TRUE(a.empty());
}

TEST_F(LayoutNodes, TheEndCallbackRunsOnEveryPassAndEventsAreNotLostInALongStep) {
    CsbNode* node = probe();
    int ends = 0;
    std::vector<std::string> events;
    node->setEndFrameCallback([&] { ++ends; });
    node->play(0, true, [&](std::string e) { events.push_back(e); });
    // Together the steps make 0.55 s and cross the end once. Events that lie inside a long step
    // are still reported, each once and in order.
    step(0.25f);  // one step over half the timeline
    step(0.30f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"half", "entered", "finish"}));
    stepFrames(31);
    EXPECT_EQ(ends, 2);
    // Clearing the callback does not stop the loop; another pass goes by and the count stays at 2.
    node->setEndFrameCallback(nullptr);
    stepFrames(31);
    EXPECT_EQ(ends, 2);
}

TEST_F(LayoutNodes, GoToFrameShowsItAndStops) {
    CsbNode* node = probe();
    node->gotoFrame(15);
    stepFrames(5);
    EXPECT_EQ(node->getCsbTimeline()->getCurrentFrame(), 15);
    // In the sample layout node a stands at x = 15 on frame 15, which shows that gotoFrame() moves
    // the nodes and not just the frame counter.
    EXPECT_NEAR(node->getSubNode("root/a")->getPositionX(), 15.f, 1e-3f);
    node->play(0, false, nullptr);
    stepFrames(10);
    node->stop();
    const int at = node->getCsbTimeline()->getCurrentFrame();
    stepFrames(10);
    EXPECT_EQ(node->getCsbTimeline()->getCurrentFrame(), at);
    node->play(31, false, nullptr);  // past the last frame: nothing to play
    EXPECT_FALSE(node->getCsbTimeline()->isPlaying());
}

// The file data is shared, but each node has its own timeline: playing a leaves b at its first
// frame.
TEST_F(LayoutNodes, TwoNodesOfOneFileAnimateOnTheirOwn) {
    CsbNode* a = probe();
    CsbNode* b = probe();
    a->play(0, false, nullptr);
    stepFrames(20);
    EXPECT_GT(a->getSubNode("root/a")->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(b->getSubNode("root/a")->getPositionX(), 0.f);
}

// A tap on the layout's close button at the screen's centre.
class LayoutButtons : public LayoutNodes {
protected:
    // The ten frames after the touch give the press animation time to finish before the scale is
    // read. Playing sounds are counted straight after the release, before further frames could let
    // a short effect end.
    void tap() {
        touchDown(1, eng::Vec2(360.f, 640.f));
        stepFrames(10);
        pressedScale = button->getScale();
        touchUp(1, eng::Vec2(360.f, 640.f));
        soundsAtRelease = Audio::getInstance()->getPlayingEffectCount();
        stepFrames(10);
    }
    void build(bool bind) {
        node = probe(bind);
        button = node->getSubNode("root/btn_close");
        ASSERT_NE(button, nullptr);
        // Assigned after probe() has already bound the buttons, so the binding has to look up the
        // callback at click time.
        node->clickCallback = [this](eng::ui::Widget* w) { clicked.push_back(w); };
        step();
    }
    // Both pointers are borrowed: the scene holds the node, and the node's layout holds the
    // button.
    CsbNode* node = nullptr;
    eng::Node* button = nullptr;
    float pressedScale = 0.f;
    size_t soundsAtRelease = 0;
    std::vector<eng::ui::Widget*> clicked;
};

TEST_F(LayoutButtons, BoundButtonsPressReleaseClickAndSound) {
    build(true);
    tap();
    EXPECT_NEAR(pressedScale, 0.9f, 1e-3f);
    EXPECT_NEAR(button->getScale(), 1.0f, 1e-3f);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], button);
    EXPECT_EQ(soundsAtRelease, 1u) << "the click sound";
}

// A cancel undoes the press scale just as a release does, but it must not count as a click.
TEST_F(LayoutButtons, ACancelledPressComesBackWithoutAClick) {
    build(true);
    touchDown(1, eng::Vec2(360.f, 640.f));
    stepFrames(10);
    touchCancel(1, eng::Vec2(360.f, 640.f));
    stepFrames(10);
    EXPECT_NEAR(button->getScale(), 1.0f, 1e-3f);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(LayoutButtons, UnboundButtonsHaveNoPressClickOrSound) {
    // With binding off the same tap leaves the scale at exactly 1, which shows that the press
    // effect comes from the binding and not from the layout.
    build(false);
    tap();
    EXPECT_FLOAT_EQ(pressedScale, 1.0f);
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(soundsAtRelease, 0u);
}

}  // namespace
