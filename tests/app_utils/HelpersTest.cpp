/*
 * Tests the free helper functions that screens share, from text splitting and toasts to delayed
 * calls, re-parenting, greying, file reading and analytics. Most need a running scene, and timing
 * is checked by stepping frames at 60 a second and looking at the scene's children and timers. The
 * analytics tests instead watch calls leaving through the host bridge, so they see what would be
 * sent without a receiver.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AppUtilsFixture.h"
#include "engine/actions/ScaleTo.h"
#include "engine/platform/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "utils/Global_Func.h"

namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> pieces;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, KeepsEmptyPieces) {
    // The number of pieces is the number of separators plus one, so "a//b" gives three and an
    // empty text gives one empty piece.
    EXPECT_EQ(split(GetParam().text, "/"), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Texts, Split,
                         ::testing::Values(SplitCase{"a/b", {"a", "b"}}, SplitCase{"a//b", {"a", "", "b"}},
                                           SplitCase{"a/", {"a", ""}}, SplitCase{"", {""}},
                                           SplitCase{"/a", {"", "a"}}, SplitCase{"root", {"root"}}));

TEST(SplitSeparator, MayBeLongerThanOneCharacter) {
    // The separator is matched as a whole; splitting on its single characters would leave empty
    // pieces between the numbers.
    EXPECT_EQ(split("1, 2, 3", ", "), (std::vector<std::string>{"1", "2", "3"}));
}

class Helpers : public AppUtilsFixture {};

// --- toast ---------------------------------------------------------------------------------------

TEST_F(Helpers, OneToastAtATime) {
    int firstDone = 0, secondDone = 0, thirdDone = 0;
    showToast("first", [&] { ++firstDone; });
    stepFrames(60);
    // Comes one second into the first toast and must be dropped. Had it replaced the first, it
    // would last until 3.8 s and still be there at the check made at 3 s.
    showToast("second", [&] { ++secondDone; });
    ASSERT_NE(scene()->getChildByName(kToastNodeName), nullptr);
    stepFrames(120);  // past 2.8 s from the first
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(scene()->getChildByName(kToastNodeName), nullptr);
    showToast("third", [&] { ++thirdDone; });
    EXPECT_NE(scene()->getChildByName(kToastNodeName), nullptr);
    stepFrames(200);
    EXPECT_EQ(secondDone, 0) << "a dropped toast never reports";
    EXPECT_EQ(thirdDone, 1);
}

struct ToastPlace {
    float height, centreY;
};

// The expected Y rises by 40 from height 1280 to 1440 and by 24 from 1440 to 1560, so no fixed
// share of the height gives all three values.
class ToastHeight : public Helpers, public ::testing::WithParamInterface<ToastPlace> {};

TEST_P(ToastHeight, SitsLowerOnTallerScreens) {
    eng::Director::getInstance()->setDesignResolutionSize(720.f, GetParam().height,
                                                          eng::ResolutionPolicy::SHOW_ALL);
    // Replaced after the resolution changes, so that the toast is placed in a scene made at the
    // height under test.
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    showToast("hi");
    eng::Node* toast = scene()->getChildByName(kToastNodeName);
    ASSERT_NE(toast, nullptr);
    EXPECT_FLOAT_EQ(toast->getPositionY(), GetParam().centreY);
    EXPECT_FLOAT_EQ(toast->getPositionX(), 360.f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastHeight,
                         ::testing::Values(ToastPlace{1280, 250}, ToastPlace{1560, 314},
                                           ToastPlace{1440, 290}));

TEST_F(Helpers, ALongToastWrapsAndItsBackgroundFollows) {
    showToast(std::string(200, 'w') + " " + std::string(10, 'x'));
    eng::Node* toast = scene()->getChildByName(kToastNodeName);
    ASSERT_NE(toast, nullptr);
    eng::Label* label = nullptr;
    eng::Node* bg = nullptr;
    // Tells the two parts apart by type: the label is the Label, and whatever else the toast holds
    // is taken as its background.
    for (eng::Node* child : toast->getChildren()) {
        if (auto* l = dynamic_cast<eng::Label*>(child)) {
            label = l;
        } else {
            bg = child;
        }
    }
    ASSERT_NE(label, nullptr);
    ASSERT_NE(bg, nullptr);
    // A toast wraps at 480 points, with 30 points of background on each side.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 480.f);
    EXPECT_GT(label->getStringNumLines(), 1);
    EXPECT_FLOAT_EQ(bg->getContentSize().width, 540.f);
    EXPECT_FLOAT_EQ(bg->getContentSize().height, label->getContentSize().height + 60.f);
}

// --- delayed calls -------------------------------------------------------------------------------

int firstPendingKey(eng::Node* node) {
    // Searches because the key counter is not reset between tests, so a test cannot assume that
    // numbering starts at 0. Gives -1 when no delayed call is pending on the node.
    for (int i = 0; i < 100000; ++i)
        if (node->isScheduled("delay_func_" + std::to_string(i))) return i;
    return -1;
}

// The counter moves on only when the key it stands at is still scheduled. Three overlapping calls
// therefore take k, k+1 and k+2, and a call made after all have run takes k+2 again, not k or k+3.
TEST_F(Helpers, DelayedCallsTakeTheFirstFreeKeyAndRunOnce) {
    std::vector<int> ran;
    delay_func([&] { ran.push_back(0); }, 0.5f);
    const int k = firstPendingKey(scene());
    ASSERT_GE(k, 0);
    delay_func([&] { ran.push_back(1); }, 0.5f);
    delay_func([&] { ran.push_back(2); }, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(scene()->isScheduled("delay_func_" + std::to_string(k + i))) << i;
    // 29 frames are about 0.48 s, just short of the first two calls; two more reach about 0.52 s,
    // and a further 40 pass the third call's 1.0 s.
    stepFrames(29);
    EXPECT_TRUE(ran.empty());
    stepFrames(2);
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    stepFrames(40);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    stepFrames(60);
    EXPECT_EQ(ran.size(), 3u) << "each runs once";
    delay_func([] {}, 1.f);
    EXPECT_TRUE(scene()->isScheduled("delay_func_" + std::to_string(k + 2)))
        << "the counter stays where it was";
}

TEST_F(Helpers, ADelayedCallGoesWithItsNodesTimers) {
    eng::Node* view = eng::Node::create();
    scene()->addChild(view);
    int ran = 0;
    delay_func([&] { ++ran; }, 0.2f, view);
    EXPECT_GE(firstPendingKey(view), 0);
    // The timer sits on the given node and not on the scene, which is what ties the call to that
    // node's life.
    EXPECT_EQ(firstPendingKey(scene()), -1);
    view->removeFromParent();  // a view leaving with cleanup
    // Half a second, well past the 0.2 s delay, so a timer that had survived the removal would
    // have run.
    stepFrames(30);
    EXPECT_EQ(ran, 0);
}

TEST_F(Helpers, ADelayedCallMayScheduleAnother) {
    int ran = 0;
    delay_func(
        [&] {
            ++ran;
            // Scheduled from inside a running delayed call, when that call's own timer may still
            // be in place; the new one must neither be lost nor disturb it.
            delay_func([&] { ++ran; }, 0.1f);
        },
        0.1f);
    stepFrames(30);
    EXPECT_EQ(ran, 2);
}

// --- moving between parents ----------------------------------------------------------------------

TEST_F(Helpers, AMovedNodeKeepsItsPlaceOnScreenAndItsActions) {
    eng::Node* from = eng::Node::create();
    eng::Node* to = eng::Node::create();
    scene()->addChild(from);
    scene()->addChild(to);
    // Gives the new parent an offset, so the local position has to change from (100, 200) to (50,
    // 150) to keep the same place on screen.
    to->setPosition(50.f, 50.f);
    eng::Node* node = eng::Node::create();
    from->addChild(node);
    node->setPosition(100.f, 200.f);
    // One second from scale 1 to 2, so the move at 30 frames catches it near 1.5.
    node->runAction(eng::ScaleTo::create(1.f, 2.f));
    stepFrames(30);
    const eng::Vec2 world = node->convertToWorldSpace(eng::Vec2());
    ASSERT_TRUE(changeParentNode(node, to, 5));
    EXPECT_EQ(node->getParent(), to);
    EXPECT_EQ(node->getLocalZOrder(), 5);
    const eng::Vec2 after = node->convertToWorldSpace(eng::Vec2());
    EXPECT_NEAR(after.x, world.x, 1e-3f);
    EXPECT_NEAR(after.y, world.y, 1e-3f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 150.f);
    const float halfway = node->getScale();
    EXPECT_GT(halfway, 1.2f);
    // Brings the total to 70 frames, past the action's end. A move that cleaned up the node's
    // actions would leave the scale at about 1.5.
    stepFrames(40);
    EXPECT_FLOAT_EQ(node->getScale(), 2.f) << "the action went on under the new parent";
}

TEST_F(Helpers, MovingNeedsANodeAParentAndANewParent) {
    eng::Node* orphan = eng::Node::create();
    EXPECT_FALSE(changeParentNode(orphan, scene(), 0));
    EXPECT_FALSE(changeParentNode(nullptr, scene(), 0));
    eng::Node* child = eng::Node::create();
    scene()->addChild(child);
    EXPECT_FALSE(changeParentNode(child, nullptr, 0));
    // The refusal must come before the node is detached, or the child would be left without a
    // parent.
    EXPECT_EQ(child->getParent(), scene());
}

// --- grey ----------------------------------------------------------------------------------------

TEST_F(Helpers, GreyReachesPicturesAndImageViewsAtAnyDepth) {
    eng::Node* root = eng::Node::create();
    eng::Sprite* top = eng::Sprite::create();
    eng::Node* holder = eng::Node::create();
    eng::Sprite* deep = eng::Sprite::create();
    auto* image = eng::ui::ImageView::create();
    root->addChild(top);
    root->addChild(holder);
    holder->addChild(deep);
    holder->addChild(image);
    // An image view draws through an inner sprite, so greying has to reach that sprite and not
    // only the sprites added as children.
    auto* inner = dynamic_cast<eng::Sprite*>(image->getVirtualRenderer());
    ASSERT_NE(inner, nullptr);
    node_gray(root, true);
    EXPECT_TRUE(top->isGrey());
    EXPECT_TRUE(deep->isGrey());
    EXPECT_TRUE(inner->isGrey());
    node_gray(root, false);
    EXPECT_FALSE(top->isGrey());
    EXPECT_FALSE(deep->isGrey());
    EXPECT_FALSE(inner->isGrey());
    // Passes if the call simply returns: a null root is allowed.
    node_gray(nullptr, true);
}

// --- files ---------------------------------------------------------------------------------------

TEST_F(Helpers, DataFilesAreReadFromTheResourceRootOnlyAndAtOnce) {
    std::string text = "unset";
    asyn_load_string("db/language_support.json", [&](const std::string& t) { text = t; });
    // Checked with no frame stepped in between, so the callback must run before asyn_load_string
    // returns.
    EXPECT_NE(text.find("english"), std::string::npos);
    // A layout lives under 720p/, on the search path but not at the root.
    asyn_load_string("res/common/ui/TopView.csb", [&](const std::string& t) { text = t; });
    // The callback runs on failure too, with an empty text; otherwise the previous file's content
    // would still be here.
    EXPECT_EQ(text, "");
    // A null callback is allowed even when the file exists.
    asyn_load_string("db/language_support.json", nullptr);
}

TEST_F(Helpers, CollectedDataComesAlongTheSearchPaths) {
    eng::Data data;
    collect_data("res/common/ui/TopView.csb", data);
    EXPECT_FALSE(data.isNull());
    // Reuses the filled Data on purpose: a failed read must empty it and not leave the earlier
    // file's bytes.
    collect_data("res/no/such/file.csb", data);
    EXPECT_TRUE(data.isNull());
    // Matches the logged text exactly, number included, and counts one: the failed read logs it
    // and the successful read does not.
    EXPECT_EQ(logCount("Classes/utils/Global_Func function:collect_data line:1092"), 1);
}

// --- analytics -----------------------------------------------------------------------------------

struct EventCase {
    const char* name;
    std::function<void()> send;
    std::string event;  // empty: nothing sent
};

class Analytics : public Helpers, public ::testing::WithParamInterface<EventCase> {
protected:
    void SetUp() override {
        Helpers::SetUp();
        eng::HostBridge::instance().setCallObserver([this](const eng::HostBridge::Call& call) {
            // Searching backwards from position 0 can match only at the start, so this keeps calls
            // whose method name begins with logEvent and ignores other traffic.
            if (call.method.rfind("logEvent", 0) == 0) calls.push_back(call);
        });
    }
    void TearDown() override {
        // The observer captures this fixture, so it is removed before the fixture is torn down and
        // destroyed.
        eng::HostBridge::instance().setCallObserver(nullptr);
        Helpers::TearDown();
    }
    std::vector<eng::HostBridge::Call> calls;
};

TEST_P(Analytics, SendsOnlyWhenEveryConditionHolds) {
    GetParam().send();
    // Returns early because there is no call to look into when nothing should be sent.
    if (GetParam().event.empty()) {
        EXPECT_TRUE(calls.empty());
        return;
    }
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_FALSE(calls[0].args.empty());
    EXPECT_EQ(calls[0].args[0].asString(), GetParam().event);
}

// Each case with no event breaks one condition of a case that does send. Coin events need item 1,
// while item use accepts 101 but not 0; a retry count of 0 is valid and -1 is not.
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, Analytics,
    ::testing::Values(
        EventCase{"CoinGain", [] { logEventCoinSource(1, 50, "shop", 3); }, "coins_get"},
        EventCase{"GainOfLives", [] { logEventCoinSource(2, 50, "shop", 3); }, ""},
        EventCase{"GainOfNothing", [] { logEventCoinSource(1, 0, "shop", 3); }, ""},
        EventCase{"GainWithoutSource", [] { logEventCoinSource(1, 5, "", 3); }, ""},
        EventCase{"CoinSpend", [] { logEventCostCoinSource(1, 900, "revive", 4); }, "coins_use"},
        EventCase{"SpendOfItems", [] { logEventCostCoinSource(101, 1, "revive", 4); }, ""},
        EventCase{"BoosterUse", [] { logEventUseProp(101, 1, "laser", 4); }, "item_use"},
        EventCase{"UseOfNoItem", [] { logEventUseProp(0, 1, "laser", 4); }, ""},
        EventCase{"UseWithoutName", [] { logEventUseProp(101, 1, "", 4); }, ""},
        EventCase{"LevelStart", [] { logEventStartLevel(7, 30, 0, "normal"); }, "start_level"},
        EventCase{"StartWithoutBalls", [] { logEventStartLevel(7, 0, 0, "normal"); }, ""},
        EventCase{"StartWithNegativeRetry", [] { logEventStartLevel(7, 30, -1, "normal"); }, ""},
        EventCase{"StartOfLevelZero", [] { logEventStartLevel(0, 30, 0, "normal"); }, ""},
        EventCase{"StartWithoutWay", [] { logEventStartLevel(7, 30, 1, ""); }, ""}),
    [](const auto& c) { return std::string(c.param.name); });

// A plain test on the parameterised fixture, so GetParam must not be called here.
TEST_F(Analytics, ParametersGoInOrderWithIntegersAsIntegers) {
    logEventStartLevel(7, 30, 2, "ads");
    ASSERT_EQ(calls.size(), 1u);
    const auto& a = calls[0].args;
    // The event name plus four pairs of name and value make nine arguments.
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[1].asString(), "level");
    EXPECT_EQ(a[2].asInt(), 7);
    EXPECT_EQ(a[3].asString(), "ball_left");
    EXPECT_EQ(a[4].asInt(), 30);
    EXPECT_EQ(a[5].asString(), "retry");
    EXPECT_EQ(a[6].asInt(), 2);
    EXPECT_EQ(a[7].asString(), "retry_way");
    EXPECT_EQ(a[8].asString(), "ads");
    // The ending follows the order of the values: three integers (7, 30, 2), then one string
    // ("ads").
    EXPECT_EQ(calls[0].method, "logEventNameIIIS");
}

}  // namespace
