#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/MissRecorder.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "tests/support/EngineFixture.h"

using eng::LayoutLoader;
using eng::MissRecorder;
using eng::Node;

namespace {

eng::Data bytesOf(const std::string& text) {
    return eng::Data(text.data(), text.size());
}

class LayoutLoaderTest : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MissRecorder::getInstance()->clear();
        LayoutLoader::forgetReported();
    }
};

TEST_F(LayoutLoaderTest, BuildsTheTreeWithItsGeometryAndCallsBackForEveryNode) {
    const std::string doc = R"({"root": {"kind": "Node", "name": "view", "children": [
        {"kind": "Node", "name": "root", "tag": 7, "pos": [10, -20], "anchor": [0, 1], "size": [300, 200],
         "scale": [2, 0.5], "rotation": 30, "skew": [5, 6], "opacity": 128, "color": "#ff8000",
         "visible": false, "children": [
            {"kind": "Node", "name": "back", "z": 2},
            {"kind": "Node", "name": "btn_close", "tag": 10001, "z": -1}]}]}})";
    std::vector<Node*> seen;
    Node* view = LayoutLoader::createNode(bytesOf(doc), "test.csb", [&](Node* n) { seen.push_back(n); });
    ASSERT_NE(view, nullptr);
    Node* root = view->getChildByName("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 7);
    EXPECT_FLOAT_EQ(root->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(root->getPositionY(), -20.f);
    EXPECT_FLOAT_EQ(root->getAnchorPoint().y, 1.f);
    EXPECT_FLOAT_EQ(root->getContentSize().width, 300.f);
    EXPECT_FLOAT_EQ(root->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(root->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(root->getRotation(), 30.f);
    EXPECT_FLOAT_EQ(root->getSkewY(), 6.f);
    EXPECT_EQ(root->getOpacity(), 128);
    EXPECT_EQ(root->getColor().g, 0x80);
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(root->isCascadeOpacityEnabled());
    // Draw order: by z, so the close button (z -1) comes first.
    ASSERT_EQ(root->getChildren().size(), 2u);
    EXPECT_EQ(root->getChildren()[0]->getName(), "btn_close");
    EXPECT_EQ(root->getChildByName("btn_close")->getTag(), 10001);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], view);
    EXPECT_TRUE(MissRecorder::getInstance()->getMisses().empty());
}

TEST_F(LayoutLoaderTest, EachCallBuildsAFreshTreeAndTimeline) {
    std::string path = std::string(PLOMBARO_FIXTURES) + "/anims.csb";
    Node* a = LayoutLoader::createNode(path);
    Node* b = LayoutLoader::createNode(path);
    EXPECT_NE(a, b);
    EXPECT_NE(a->getChildByName("a"), b->getChildByName("a"));
    eng::Timeline* t1 = LayoutLoader::createTimeline(path);
    eng::Timeline* t2 = LayoutLoader::createTimeline(path);
    ASSERT_TRUE(t1 && t2);
    EXPECT_NE(t1, t2);
    EXPECT_TRUE(t1->hasAnimation("one"));
    EXPECT_TRUE(t1->hasEventFrame("finish") == false);
    EXPECT_EQ(t1->getDuration(), 20);
}

struct BadCase {
    const char* name;
    std::string doc;
    MissRecorder::Kind kind;  // what the recorder gets
    std::string what;
    const char* logged;  // a fragment of the one log line
    int children;        // of the root that is still built
};

class BadInput : public LayoutLoaderTest, public ::testing::WithParamInterface<BadCase> {};

// Bad input is reported once, with the file and the node path, and the tree is built from what is
// valid; building the same layout again reports nothing new.
TEST_P(BadInput, IsReportedOnceWithFileAndNodePathAndTheRestIsBuilt) {
    const BadCase& c = GetParam();
    for (int i = 0; i < 2; ++i) {
        Node* n = LayoutLoader::createNode(bytesOf(c.doc), "bad.csb");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(int(n->getChildren().size()), c.children);
    }
    auto misses = MissRecorder::getInstance()->getMisses();
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0].kind, c.kind);
    EXPECT_EQ(misses[0].what, c.what);
    EXPECT_EQ(logCount(c.logged), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BadInput,
    ::testing::Values(
        BadCase{
            "UnknownKind",
            R"({"root": {"name": "v", "children": [{"kind": "Gizmo", "name": "g", "children": [{"name": "in"}]},
                   {"name": "ok"}]}})",
            MissRecorder::Kind::NodeKind, "Gizmo", "missing node kind \"Gizmo\" (bad.csb node g)", 2},
        BadCase{"MissingPicture",
                R"({"root": {"name": "v", "children": [{"name": "p", "children": [
                   {"kind": "Sprite", "name": "s", "frame": "res/none/img/x.png"}]}]}})",
                MissRecorder::Kind::Frame, "res/none/img/x.png",
                "missing sprite frame \"res/none/img/x.png\" (bad.csb node p/s)", 1},
        BadCase{
            "MissingNestedLayout",
            R"({"root": {"name": "v", "children": [{"kind": "LayoutFile", "name": "n", "file": "res/none.csb"}]}})",
            MissRecorder::Kind::File, "res/none.csb", "missing file \"res/none.csb\" (bad.csb node n)", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    std::string doc;
    const char* logged;
};

class BrokenDocument : public LayoutLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenDocument, GivesAnEmptyNodeAndNoTimelineAndOneLogLine) {
    const BrokenCase& c = GetParam();
    int called = 0;
    Node* n = LayoutLoader::createNode(bytesOf(c.doc), "broken.csb", [&](Node*) { ++called; });
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->getChildren().empty());
    EXPECT_EQ(called, 1);
    EXPECT_EQ(LayoutLoader::createTimeline(bytesOf(c.doc), "broken.csb"), nullptr);
    EXPECT_EQ(logCount(c.logged), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BrokenDocument,
    ::testing::Values(BrokenCase{"NotJson", "{\"root\": {\"kind\": ", "broken.csb: (document): not a JSON"},
                      BrokenCase{"NotAnObject", "[1, 2]", "the document is not an object"},
                      BrokenCase{"Empty", "", "missing file \"broken.csb\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutLoaderTest, AMissingFileGivesAnEmptyNodeAndIsRecorded) {
    Node* n = LayoutLoader::createNode(std::string("res/none/ui/Nothing.csb"));
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->getChildren().empty());
    EXPECT_EQ(LayoutLoader::createTimeline(std::string("res/none/ui/Nothing.csb")), nullptr);
    auto misses = MissRecorder::getInstance()->getMisses();
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0].kind, MissRecorder::Kind::File);
    EXPECT_EQ(misses[0].what, "res/none/ui/Nothing.csb");
}

TEST_F(LayoutLoaderTest, BadTimelineEntriesAreReportedAndTheValidOnesKept) {
    const std::string doc = R"({"root": {"name": "v"}, "timeline": {"fps": 30, "duration": 10,
        "animations": [{"name": "ok", "start": 0, "end": 10}, {"name": "back", "start": 5, "end": 1}],
        "tracks": [{"node": "x", "property": "wobble", "keys": []},
                   {"node": "x", "property": "opacity", "keys": [{"frame": 0, "value": "loud"}, {"frame": 2, "value": 9}]}],
        "events": [{"frame": -3, "text": "never"}, {"frame": 4, "text": "ok"}]}})";
    eng::Timeline* t = LayoutLoader::createTimeline(bytesOf(doc), "tl.csb");
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->getFrameRate(), 30.f);
    EXPECT_TRUE(t->hasAnimation("ok"));
    EXPECT_FALSE(t->hasAnimation("back"));
    EXPECT_EQ(t->getTrackCount(), 1u);
    EXPECT_TRUE(t->hasEventFrame("ok"));
    EXPECT_FALSE(t->hasEventFrame("never"));
    EXPECT_EQ(logCount("tl.csb: timeline/animations/1"), 1);
    EXPECT_EQ(logCount("tl.csb: timeline/tracks/0"), 1);
    EXPECT_EQ(logCount("tl.csb: timeline/tracks/1/keys/0"), 1);
    EXPECT_EQ(logCount("tl.csb: timeline/events/0"), 1);
}

}  // namespace
