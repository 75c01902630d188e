/*
 * Checks that the layout loader turns JSON documents into node trees and timelines, and that it
 * survives bad input. Most tests build from a string under an invented file name, which then
 * appears in the reports; others read real files. Results are checked in three places: the tree
 * itself, the misses kept by MissRecorder and the number of matching log lines. The recorder and
 * the loader's memory of past reports outlive a test, so the fixture clears both before each one.
 * Three parameterised suites cover invalid parts, unusable documents and the node kinds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/MissRecorder.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/RadioButton.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "tests/support/EngineFixture.h"

using eng::LayoutLoader;
using eng::MissRecorder;
using eng::Node;

namespace {

// Takes the length from the string, so an empty document gives zero bytes.
eng::Data bytesOf(const std::string& text) {
    return eng::Data(text.data(), text.size());
}

class LayoutLoaderTest : public eng_test::EngineFixture {
protected:
    // A problem is reported once and then remembered. Without these two resets a test could
    // inherit misses, or find no log line because an earlier test had already caused it.
    void SetUp() override {
        EngineFixture::SetUp();
        MissRecorder::getInstance()->clear();
        LayoutLoader::forgetReported();
    }
};

TEST_F(LayoutLoaderTest, BuildsTheTreeWithItsGeometryAndCallsBackForEveryNode) {
    // The outer node "view" wraps the node under test, so "root" here is an ordinary child name as
    // well as the document's top-level key.
    const std::string doc = R"({"root": {"kind": "Node", "name": "view", "children": [
        {"kind": "Node", "name": "root", "tag": 7, "pos": [10, -20], "anchor": [0, 1], "size": [300, 200],
         "scale": [2, 0.5], "rotation": 30, "skew": [5, 6], "opacity": 128, "color": "#ff8000",
         "visible": false, "children": [
            {"kind": "Node", "name": "back", "z": 2},
            {"kind": "Node", "name": "btn_close", "tag": 10001, "z": -1}]}]}})";
    // Collects the nodes in the order the callback gets them, which the checks at the end use.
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
    // The middle pair of "#ff8000" is the green part, 0x80.
    EXPECT_EQ(root->getColor().g, 0x80);
    EXPECT_FALSE(root->isVisible());
    // The document does not mention cascading, so the loader or the node turns it on by itself;
    // the opacity of 128 then reaches the children too.
    EXPECT_TRUE(root->isCascadeOpacityEnabled());
    // Draw order: by z, so the close button (z -1) comes first.
    ASSERT_EQ(root->getChildren().size(), 2u);
    EXPECT_EQ(root->getChildren()[0]->getName(), "btn_close");
    EXPECT_EQ(root->getChildByName("btn_close")->getTag(), 10001);
    // The four are view, root, back and btn_close. The outermost node is reported first, so a
    // callback can prepare for the children that follow.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], view);
    EXPECT_TRUE(MissRecorder::getInstance()->getMisses().empty());
}

TEST_F(LayoutLoaderTest, EachCallBuildsAFreshTreeAndTimeline) {
    std::string path = std::string(PLOMBARO_FIXTURES) + "/anims.csb";
    Node* a = LayoutLoader::createNode(path);
    Node* b = LayoutLoader::createNode(path);
    EXPECT_NE(a, b);
    // Comparing the children as well as the roots rules out a new root placed over shared
    // children.
    EXPECT_NE(a->getChildByName("a"), b->getChildByName("a"));
    eng::Timeline* t1 = LayoutLoader::createTimeline(path);
    eng::Timeline* t2 = LayoutLoader::createTimeline(path);
    ASSERT_TRUE(t1 && t2);
    EXPECT_NE(t1, t2);
    EXPECT_TRUE(t1->hasAnimation("one"));
    // "finish" is no event in this file, so asking for an unknown one has to give false.
    EXPECT_TRUE(t1->hasEventFrame("finish") == false);
    EXPECT_EQ(t1->getDuration(), 20);
}

// One layout with a single fault, and what should be left of it in the recorder, the log and the
// tree.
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
    // The second pass builds the same bytes under the same name. It must give the same tree but
    // add neither a miss nor a log line, which the counts after the loop check.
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

// An unknown kind still leaves a node in its place, so "g" and "ok" make two children. The paths
// in the reports start below the outermost node: the sprite "s" inside "p" is "p/s", without the
// "v" above them.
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
    [](const auto& c) { return std::string(c.param.name); });

// A document that cannot be used at all, with the log fragment that should explain why.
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
    // Unlike createNode, createTimeline returns null here, so callers have to check its result.
    EXPECT_EQ(LayoutLoader::createTimeline(bytesOf(c.doc), "broken.csb"), nullptr);
    // The node and the timeline were both requested from the same broken document, and together
    // they leave one line.
    EXPECT_EQ(logCount(c.logged), 1);
}

// The cases fail at different stages: text that stops in the middle, valid JSON of the wrong type,
// and no bytes at all, which is reported as a missing file and not as a parse error.
INSTANTIATE_TEST_SUITE_P(
    Documents, BrokenDocument,
    ::testing::Values(BrokenCase{"NotJson", "{\"root\": {\"kind\": ", "broken.csb: (document): not a JSON"},
                      BrokenCase{"NotAnObject", "[1, 2]", "the document is not an object"},
                      BrokenCase{"Empty", "", "missing file \"broken.csb\""}),
    [](const auto& c) { return std::string(c.param.name); });

// A document is parsed once and built from again; the same file name holding other bytes (a
// layout saved anew) builds the new document.
TEST_F(LayoutLoaderTest, EachBuildIsItsOwnTreeAndNewBytesUnderTheSameNameAreReadAnew) {
    // The name goes into both the root and the animation, so either a tree or a timeline shows
    // which document it came from.
    auto doc = [](const std::string& name) {
        return R"({"root": {"kind": "Node", "name": ")" + name + R"(", "children": [{"kind": "Node"}]},
                  "timeline": {"duration": 10, "animations": [{"name": ")" +
               name + R"(", "start": 0, "end": 10}]}})";
    };
    Node* first = LayoutLoader::createNode(bytesOf(doc("first")), "same.csb");
    Node* again = LayoutLoader::createNode(bytesOf(doc("first")), "same.csb");
    // The file name is the same but the bytes differ, so a cache that looked at the name alone
    // would wrongly return "first" here.
    Node* other = LayoutLoader::createNode(bytesOf(doc("other")), "same.csb");
    EXPECT_EQ(first->getName(), "first");
    EXPECT_EQ(again->getName(), "first");
    ASSERT_EQ(again->getChildren().size(), 1u);
    // Equal documents may share the parsed form but not the nodes, since a node can have just one
    // parent.
    EXPECT_NE(again->getChildren()[0], first->getChildren()[0]);
    EXPECT_EQ(other->getName(), "other");
    eng::Timeline* timeline = LayoutLoader::createTimeline(bytesOf(doc("other")), "same.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->hasAnimation("other"));
    // The timeline must follow the new bytes as well; an animation called "first" would mean the
    // old document was still in use.
    EXPECT_FALSE(timeline->hasAnimation("first"));
}

// Absurdly deep input is cut off with one report instead of exhausting the stack.
TEST_F(LayoutLoaderTest, ATreeNestedTooDeepIsCutOffAndReportedOnce) {
    std::string doc = R"({"root": )";
    // Opens 5000 objects, each inside the children of the one before. The loop after the innermost
    // "{}" closes them again, so the text is valid JSON and depth is its one fault.
    for (int i = 0; i < 5000; ++i) doc += R"({"name": "n", "children": [)";
    doc += "{}";
    for (int i = 0; i < 5000; ++i) doc += "]}";
    doc += "}";
    Node* n = LayoutLoader::createNode(bytesOf(doc), "deep.csb");
    ASSERT_NE(n, nullptr);
    int depth = 0;
    // Follows the first child down from the root and counts the steps, so 200 means 200 levels
    // below the root were kept out of 5000.
    for (Node* at = n; !at->getChildren().empty(); at = at->getChildren()[0]) ++depth;
    EXPECT_EQ(depth, 200);
    EXPECT_EQ(logCount("nested deeper than 200 levels"), 1);

    // These brackets are never closed, so this input has to fail in the parser, while the document
    // above fails in the tree builder. It must end in an empty node and not in a crash.
    std::string arrays(100000, '[');  // not even JSON a parser can recurse into
    EXPECT_TRUE(LayoutLoader::createNode(bytesOf(arrays), "arrays.csb")->getChildren().empty());
}

TEST_F(LayoutLoaderTest, AMissingFileGivesAnEmptyNodeAndIsRecorded) {
    // The explicit std::string selects the overload that takes a path, as opposed to the one that
    // takes bytes.
    Node* n = LayoutLoader::createNode(std::string("res/none/ui/Nothing.csb"));
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->getChildren().empty());
    EXPECT_EQ(LayoutLoader::createTimeline(std::string("res/none/ui/Nothing.csb")), nullptr);
    auto misses = MissRecorder::getInstance()->getMisses();
    // The node and the timeline both asked for the file, yet one miss is recorded.
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0].kind, MissRecorder::Kind::File);
    EXPECT_EQ(misses[0].what, "res/none/ui/Nothing.csb");
}

TEST_F(LayoutLoaderTest, BadTimelineEntriesAreReportedAndTheValidOnesKept) {
    // Each list mixes faulty and valid entries: an animation that ends before it starts, a track
    // with an unknown property, a key whose value is text, and an event at a negative frame.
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
    // The "wobble" track is dropped whole. The "opacity" track loses its first key but stays,
    // because the key at frame 2 is valid.
    EXPECT_EQ(t->getTrackCount(), 1u);
    EXPECT_TRUE(t->hasEventFrame("ok"));
    EXPECT_FALSE(t->hasEventFrame("never"));
    // The number in a path is the entry's index counted from zero, so "animations/1" is the second
    // animation, "back".
    EXPECT_EQ(logCount("tl.csb: timeline/animations/1"), 1);
    EXPECT_EQ(logCount("tl.csb: timeline/tracks/0"), 1);
    EXPECT_EQ(logCount("tl.csb: timeline/tracks/1/keys/0"), 1);
    EXPECT_EQ(logCount("tl.csb: timeline/events/0"), 1);
}

// Numbers no node can take give a node held to what it can take, with a report where a size was
// cut, and never an exception or a buffer of terabytes.
TEST_F(LayoutLoaderTest, OutOfRangeNumbersGiveHeldNodes) {
    // Each node carries a number far outside its range: a text area of ten million a side, a
    // percentage of 1e30 and a negative opacity. The timeline adds a z order no integer can hold.
    const std::string doc = R"({"root": {"name": "v", "children": [
        {"kind": "Text", "name": "text", "text": "hi", "areaSize": [1e7, 1e7]},
        {"kind": "Slider", "name": "slider", "percent": 1e30},
        {"kind": "Panel", "name": "panel", "bgColor": "#102030", "bgOpacity": -1e30},
        {"name": "x"}]},
      "timeline": {"fps": 60, "duration": 2, "animations": [{"name": "a", "start": 0, "end": 2}],
        "tracks": [{"node": "x", "property": "z", "keys": [{"frame": 0, "value": 1e30}]}]}})";
    Node* root = LayoutLoader::createNode(bytesOf(doc), "numbers.csb");
    ASSERT_EQ(root->getChildrenCount(), 4u);
    const eng::Size area = root->getChildByName("text")->getContentSize();
    EXPECT_LE(area.width, 4096.f);
    EXPECT_LE(area.height, 4096.f);
    // Both sides of the text area were too large, but the cut is reported in one line for the
    // node.
    EXPECT_EQ(logCount("cut to at most 4096 a side"), 1);
    // Held to the nearest end of the range: 1e30 becomes 100 percent, and the opacity of -1e30
    // below becomes 0.
    EXPECT_EQ(dynamic_cast<eng::ui::Slider*>(root->getChildByName("slider"))->getPercent(), 100);
    EXPECT_EQ(dynamic_cast<eng::ui::Layout*>(root->getChildByName("panel"))->getBackGroundColorOpacity(), 0);
    eng::Timeline* t = LayoutLoader::createTimeline(bytesOf(doc), "numbers.csb");
    ASSERT_NE(t, nullptr);
    // The timeline needs a root that is part of the scene, so that stepping a frame also runs its
    // action.
    scene()->addChild(root);
    root->runAction(t);
    ASSERT_TRUE(t->play("a", false));
    step(1.f / 60.f);
    // The z value 1e30 ends at 2147483647, the largest 32-bit signed integer. Converting it
    // without a limit would be undefined behaviour in C++.
    EXPECT_EQ(root->getChildByName("x")->getLocalZOrder(), 2147483647);
}

// Every kind a layout can hold, built from the asset tree's pictures: the right engine node with
// its kind's own properties.
struct KindCase {
    const char* name;
    std::string node;  // one node's JSON
    // Gets the built node called "n", so the JSON of each case has to use that name.
    std::function<void(Node*)> check;
};

class Kinds : public LayoutLoaderTest, public ::testing::WithParamInterface<KindCase> {
protected:
    // These cases use real pictures, so the asset folder is added to the search paths and the
    // common frames are loaded. The frame cache is recreated first, so frames from earlier tests
    // cannot help a case to pass.
    void SetUp() override {
        LayoutLoaderTest::SetUp();
        eng::SpriteFrameCache::destroyInstance();
        eng::FileUtils::getInstance()->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/720p/");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/plist/common.plist");
    }
};

TEST_P(Kinds, BuildTheirEngineNodeWithTheirOwnProperties) {
    const KindCase& c = GetParam();
    // Wraps the case's JSON in a root called "v", which makes the node under test its one child.
    Node* root = LayoutLoader::createNode(bytesOf(R"({"root": {"name": "v", "children": [)" + c.node + "]}}"),
                                          "kinds.csb");
    ASSERT_EQ(root->getChildren().size(), 1u);
    Node* n = root->getChildByName("n");
    ASSERT_NE(n, nullptr);
    c.check(n);
    // A valid node must not leave a miss, so a case also fails when one of its pictures or fonts
    // cannot be found.
    EXPECT_TRUE(MissRecorder::getInstance()->getMisses().empty());
}

namespace ui = eng::ui;
// Casts to the expected kind and names the actual node when that fails. The ASSERT macros work
// only in functions returning void, so this one notes the failure and returns null; callers that
// use the pointer several times check it first.
template <typename T>
T* as(Node* n) {
    T* t = dynamic_cast<T*>(n);
    EXPECT_NE(t, nullptr) << n->getDescription();
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Kinds,
    ::testing::Values(
        KindCase{"SpriteFromAFrame",
                 R"({"kind": "Sprite", "name": "n", "frame": "res/dialog/bonus/img/gold.png"})",
                 [](Node* n) {
                     ASSERT_TRUE(as<eng::Sprite>(n));
                     // The document gives no size, so the width of 64 comes from the sprite frame.
                     EXPECT_FLOAT_EQ(n->getContentSize().width, 64.f);
                     EXPECT_FLOAT_EQ(n->getAnchorPoint().x, 0.5f);
                 }},
        KindCase{"SpriteFromAFile",
                 R"({"kind": "Sprite", "name": "n", "file": "res/common/img/window01.png"})",
                 [](Node* n) { EXPECT_FLOAT_EQ(as<eng::Sprite>(n)->getContentSize().width, 620.f); }},
        KindCase{"ImageView", R"({"kind": "ImageView", "name": "n", "image": "res/common/img/black.png"})",
                 [](Node* n) { EXPECT_NE(as<ui::ImageView>(n)->getRenderer(), nullptr); }},
        KindCase{
            "Button",
            R"({"kind": "Button", "name": "n", "normal": "res/dialog/common/img/btn_green.png", "title": "OK",
                     "enabled": false})",
            [](Node* n) {
                auto* b = as<ui::Button>(n);
                ASSERT_TRUE(b);
                EXPECT_EQ(b->getTitleText(), "OK");
                EXPECT_FALSE(b->isEnabled());
                // The description tells the kinds apart by text: it contains "Button" here and for
                // the radio button, but must not for the check box.
                EXPECT_NE(n->getDescription().find("Button"), std::string::npos);
                // With no size in the document the button takes 230 from its picture; the next
                // case sets 100 and gets it.
                EXPECT_FLOAT_EQ(n->getContentSize().width, 230.f);
            }},
        KindCase{
            "ButtonWithItsOwnSize",
            R"({"kind": "Button", "name": "n", "normal": "res/dialog/common/img/btn_green.png", "size": [100, 40]})",
            [](Node* n) { EXPECT_FLOAT_EQ(as<ui::Button>(n)->getContentSize().width, 100.f); }},
        KindCase{
            "RadioButton",
            R"({"kind": "RadioButton", "name": "n", "normal": "res/common/img/topview/add.png", "selected": true})",
            [](Node* n) {
                // The state comes straight from the document, without a click.
                EXPECT_TRUE(as<ui::RadioButton>(n)->isSelected());
                EXPECT_NE(n->getDescription().find("Button"), std::string::npos);
            }},
        KindCase{
            "CheckBox",
            R"({"kind": "CheckBox", "name": "n", "background": "res/common/img/topview/add.png", "selected": true})",
            [](Node* n) {
                EXPECT_TRUE(as<ui::CheckBox>(n)->isSelected());
                EXPECT_EQ(n->getDescription().find("Button"), std::string::npos);
            }},
        KindCase{
            "Slider",
            R"({"kind": "Slider", "name": "n", "bar": "res/common/img/topview/gold_bg.png", "percent": 40})",
            [](Node* n) { EXPECT_EQ(as<ui::Slider>(n)->getPercent(), 40); }},
        KindCase{
            "Text",
            R"({"kind": "Text", "name": "n", "text": "+12", "font": "fonts/arialbd.ttf", "fontSize": 30})",
            [](Node* n) {
                EXPECT_EQ(as<ui::Text>(n)->getString(), "+12");
                // A width above zero shows that the font was found and glyphs were measured; the
                // exact number would depend on the font.
                EXPECT_GT(n->getContentSize().width, 0.f);
            }},
        KindCase{"BitmapText",
                 R"({"kind": "BitmapText", "name": "n", "text": "42%", "fnt": "fonts/loading_num.fnt"})",
                 [](Node* n) {
                     EXPECT_EQ(as<ui::TextBMFont>(n)->getString(), "42%");
                     EXPECT_GT(n->getContentSize().width, 0.f);
                 }},
        KindCase{
            "LoadingBar",
            R"({"kind": "LoadingBar", "name": "n", "texture": "res/common/img/topview/gold_bg.png", "percent": 30,
                     "direction": "right"})",
            [](Node* n) {
                auto* bar = as<ui::LoadingBar>(n);
                ASSERT_TRUE(bar);
                EXPECT_FLOAT_EQ(bar->getPercent(), 30.f);
                // The direction is a word in the document and has to arrive as the matching enum
                // value.
                EXPECT_EQ(bar->getDirection(), ui::LoadingBar::Direction::RIGHT);
            }},
        KindCase{
            "NineSlice",
            R"({"kind": "NineSlice", "name": "n", "frame": "res/common/img/tips_bg.png", "insets": [20, 20, 20, 20],
                     "size": [300, 90]})",
            [](Node* n) {
                auto* s = as<eng::Scale9Sprite>(n);
                ASSERT_TRUE(s);
                EXPECT_FLOAT_EQ(s->getContentSize().width, 300.f);
                EXPECT_FLOAT_EQ(s->getCapInsets().size.width, 24.f);  // 64 - 20 - 20
            }},
        KindCase{
            "Panel",
            R"({"kind": "Panel", "name": "n", "size": [200, 100], "bgColor": "#102030", "clipping": true})",
            [](Node* n) {
                auto* p = as<ui::Layout>(n);
                ASSERT_TRUE(p);
                // The document sets just a colour, so the loader has to choose the solid
                // background type itself.
                EXPECT_EQ(p->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
                EXPECT_TRUE(p->isClippingEnabled());
            }},
        KindCase{
            "ScrollView",
            R"({"kind": "ScrollView", "name": "n", "size": [200, 300], "direction": "vertical", "innerSize": [200, 900]})",
            [](Node* n) {
                auto* v = as<ui::ScrollView>(n);
                ASSERT_TRUE(v);
                EXPECT_EQ(v->getDirection(), ui::ScrollView::Direction::VERTICAL);
                // The inner height of 900 is three times the visible 300, so the view has
                // something to scroll.
                EXPECT_FLOAT_EQ(v->getInnerContainerSize().height, 900.f);
            }},
        KindCase{
            "ListViewItems",
            R"({"kind": "ListView", "name": "n", "size": [200, 300], "direction": "vertical", "children": [
                     {"kind": "Panel", "name": "i1", "size": [200, 50]}, {"kind": "Panel", "name": "i2", "size": [200, 50]}]})",
            [](Node* n) { EXPECT_EQ(as<ui::ListView>(n)->getItems().size(), 2u); }},
        KindCase{"PageViewPages",
                 R"({"kind": "PageView", "name": "n", "size": [200, 300], "children": [
                     {"kind": "Panel", "name": "p1", "size": [200, 300]}, {"kind": "Panel", "name": "p2", "size": [200, 300]},
                     {"kind": "Panel", "name": "p3", "size": [200, 300]}]})",
                 [](Node* n) { EXPECT_EQ(as<ui::PageView>(n)->getItems().size(), 3u); }},
        KindCase{
            "TextField",
            R"({"kind": "TextField", "name": "n", "placeholder": "odds", "maxLength": 3, "text": "12345"})",
            [](Node* n) {
                auto* f = as<ui::TextField>(n);
                ASSERT_TRUE(f);
                EXPECT_EQ(f->getPlaceHolder(), "odds");
                // The limit applies to text from the document as well as to typed text: of "12345"
                // with a maximum of 3, the first three characters stay.
                EXPECT_EQ(f->getString(), "123");
            }},
        KindCase{
            "NestedLayout",
            R"({"kind": "LayoutFile", "name": "n", "file": "res/dialog/reward/ui/Prop.csb", "pos": [5, 6]})",
            [](Node* n) {
                // The position comes from the outer document, while the children come from the
                // nested file. That file has a node called "n" too, which is why the name is
                // looked up again below this one.
                EXPECT_FLOAT_EQ(n->getPositionX(), 5.f);
                ASSERT_NE(n->getChildByName("n"), nullptr);
                EXPECT_NE(dynamic_cast<eng::Sprite*>(n->getChildByName("n")->getChildByName("sp")), nullptr);
            }}),
    [](const auto& c) { return std::string(c.param.name); });

// Nested layouts are read from storage once per run, like every layout; later builds use those bytes.
TEST_F(LayoutLoaderTest, ANestedLayoutIsReadOncePerRun) {
    const std::string nested = writablePath() + "nested.csb";
    auto* files = eng::FileUtils::getInstance();
    // The path is in the test's writable folder, so the file can be changed between the two
    // builds.
    ASSERT_TRUE(files->writeStringToFile(R"({"root": {"name": "first"}})", nested));
    const std::string outer =
        R"({"root": {"name": "v", "children": [{"kind": "LayoutFile", "file": ")" + nested + R"("}]}})";
    Node* a = LayoutLoader::createNode(bytesOf(outer), "outer.csb");
    // The file changes on disk, but the second build must still give "first". This differs from
    // bytes passed in directly, where new content under the same name is used.
    ASSERT_TRUE(files->writeStringToFile(R"({"root": {"name": "second"}})", nested));
    Node* b = LayoutLoader::createNode(bytesOf(outer), "outer.csb");
    ASSERT_EQ(a->getChildren().size(), 1u);
    ASSERT_EQ(b->getChildren().size(), 1u);
    EXPECT_EQ(a->getChildren()[0]->getName(), "first");
    EXPECT_EQ(b->getChildren()[0]->getName(), "first");
    // The bytes are kept but the nodes are not: each build makes its own nested tree.
    EXPECT_NE(a->getChildren()[0], b->getChildren()[0]);
}

TEST_F(LayoutLoaderTest, AParticleWhoseFileIsMissingLeavesAPlainNodeAndARecordedMiss) {
    Node* root = LayoutLoader::createNode(
        bytesOf(
            R"({"root": {"name": "v", "children": [{"kind": "Particle", "name": "fx", "file": "particle/none.plist"}]}})"),
        "fx.csb");
    // The node keeps its name and place in the tree, so code that looks it up by name still finds
    // one.
    ASSERT_NE(root->getChildByName("fx"), nullptr);
    auto misses = MissRecorder::getInstance()->getMisses();
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0].what, "particle/none.plist");
    // Records where the file was asked for as well as its name, so the layout that needs
    // correcting can be found.
    EXPECT_EQ(misses[0].where, "fx.csb node fx");
}

}  // namespace
