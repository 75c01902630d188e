/*
 * Opens, stacks and closes dialogs through the game manager and checks what each step leaves
 * behind: the stack and its depths, the mask all open dialogs share, the callbacks, and the
 * touches that get through. ProbeDialog is a minimal dialog whose counters tell how often it was
 * closed, finished its entry animation or was destroyed. Closing takes effect at once, while
 * released objects go with the next step, so tests that count destroyed dialogs step first. The
 * mask and tips tests build on the same fixture; the click tests need only the app fixture and a
 * plain node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppFixture.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/ui/Widget.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/TipsDialog.h"
#include "ui/base/TouchBind.h"
#include "ui/home/HomeView.h"

namespace {

// A dialog with a class name and a mask opacity of its own; counts its closes and its end.
class ProbeDialog : public BaseDialog {
public:
    // Name, opacity and layout are set before init so that init finds them in place. The counter
    // behind destroyed is written from the destructor, so it has to outlive the dialog; null means
    // nobody counts.
    static ProbeDialog* make(const std::string& name, int opacity = 200, const std::string& layout = "",
                             int* destroyed = nullptr) {
        auto* d = new ProbeDialog();
        d->setClassName(name);
        d->setMaskOpacity(opacity);
        d->csbPath = layout;
        d->destroyed_ = destroyed;
        d->init();
        d->autorelease();
        return d;
    }
    ~ProbeDialog() override {
        if (destroyed_) ++*destroyed_;
    }
    // Counts before handing on, because the base call closes the dialog and may drop the last
    // reference to it.
    void onClickClose() override {
        ++closes;
        BaseDialog::onClickClose();
    }
    void onEnterAnimFinish() override { ++enterAnimFinished; }
    int closes = 0;
    int enterAnimFinished = 0;

private:
    int* destroyed_ = nullptr;
};

class DialogStackTest : public AppFixture {
protected:
    // Closes what a test left open and steps once, so the dialogs end while the game manager and
    // this fixture's counter still exist. The base teardown destroys the manager and must come
    // last.
    void TearDown() override {
        mgr()->closeAllDialogs();
        step();
        AppFixture::TearDown();
    }
    int destroyed = 0;  // dialogs of this test that ended
    void SetUp() override {
        AppFixture::SetUp();
        loadCommonSheet();
        mgr();
    }
    // Lists the depths in stack order, from the bottom dialog to the top one.
    std::vector<int> depths() {
        std::vector<int> out;
        for (BaseDialog* d : mgr()->getDialogStack()) out.push_back(d->getLocalZOrder());
        return out;
    }
    // Goes through the node's own space, so the result holds whatever its position, anchor or
    // parents' scale.
    eng::Vec2 centreOf(eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(s.width / 2.f, s.height / 2.f));
    }
};

// The second dialog has the same class name, so it never joins the stack. Nothing else holds it,
// and the step lets the autorelease pool destroy it. The scroll-stop post goes out for the
// accepted dialog only.
TEST_F(DialogStackTest, ADuplicateClassIsRefusedAndReleased) {
    mgr()->showDialog(ProbeDialog::make("Shop", 200, "", &destroyed));
    mgr()->showDialog(ProbeDialog::make("Shop", 200, "", &destroyed));
    step();
    EXPECT_EQ(mgr()->getDialogStack().size(), 1u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(mgr()->existDialog("Shop"));
    EXPECT_EQ(countOf("map_stop_scroll"), 1);
}

// Opacities asked for by the first and second dialog, and the one expected with both open, which
// is the larger of the two.
struct MaskCase {
    int first, second, expected;
};
class MaskDarknessTest : public DialogStackTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskDarknessTest, TheMaskOnlyGetsDarkerWhileDialogsAreAdded) {
    mgr()->showDialog(ProbeDialog::make("A", GetParam().first));
    // Gives the mask time to reach its opacity before it is read.
    stepFrames(10);
    ASSERT_NE(mgr()->getDialogMask(), nullptr);
    EXPECT_EQ(mgr()->getDialogMask()->getOpacity(), GetParam().first);
    auto* top = ProbeDialog::make("B", GetParam().second);
    mgr()->showDialog(top);
    EXPECT_EQ(mgr()->getDialogMask()->getOpacity(), GetParam().expected);
    mgr()->closeDialog(top, nullptr);
    stepFrames(10);
    // Closing the darker dialog does not lighten the mask: after 200 and then 220 it stays at 220,
    // although the dialog left open asked for 200.
    EXPECT_EQ(mgr()->getDialogMask()->getOpacity(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Opacities, MaskDarknessTest,
                         ::testing::Values(MaskCase{200, 150, 200}, MaskCase{200, 220, 220},
                                           MaskCase{100, 100, 100}));

TEST_F(DialogStackTest, DepthsAreRenumberedAndTheNewTopShows) {
    auto* a = ProbeDialog::make("A");
    auto* b = ProbeDialog::make("B");
    auto* c = ProbeDialog::make("C");
    mgr()->showDialog(a);
    mgr()->showDialog(b);
    // Hidden by hand, so that being visible at the end proves that closing the dialog above shows
    // it again.
    b->setVisible(false);
    mgr()->showDialog(c);
    // The top dialog is at 0 and each one below it 10 deeper. The mask at -1 fits right under the
    // top and covers all the others.
    EXPECT_EQ(depths(), (std::vector<int>{-20, -10, 0}));
    EXPECT_EQ(mgr()->getDialogMask()->getLocalZOrder(), -1);
    mgr()->closeDialog(c, nullptr);
    EXPECT_EQ(depths(), (std::vector<int>{-10, 0}));
    EXPECT_TRUE(b->isVisible());
    // The closed dialog can still be read because no step has run since, so the autorelease pool
    // still holds it.
    EXPECT_EQ(c->getParent(), nullptr);
}

TEST_F(DialogStackTest, TheMaskStaysUntilTheLastDialogClosesThenFades) {
    auto* a = ProbeDialog::make("A");
    auto* b = ProbeDialog::make("B");
    mgr()->showDialog(a);
    mgr()->showDialog(b);
    eng::Node* mask = mgr()->getDialogMask();
    // Closing the lower dialog first shows that the mask belongs to the stack as a whole and not
    // to the dialog that brought it.
    mgr()->closeDialog(a, nullptr);
    EXPECT_EQ(mgr()->getDialogMask(), mask);
    mgr()->closeDialog(b, nullptr);
    EXPECT_EQ(mgr()->getDialogMask(), nullptr);
    // The manager has already let go of the mask, and the end of the fade removes it from its
    // parent. The extra reference keeps the pointer valid for the checks after that.
    mask->retain();
    EXPECT_EQ(mask->getParent(), mgr()->getDialogRootNode());  // still fading
    // A dialog opened during the fade brings a new mask of its own.
    mgr()->showDialog(ProbeDialog::make("C"));
    EXPECT_NE(mgr()->getDialogMask(), mask);
    stepFrames(20);  // 0.33 s > 0.25 s
    EXPECT_EQ(mask->getParent(), nullptr);
    mask->release();
}

TEST_F(DialogStackTest, WithoutFadeOutTheMaskVanishesAtOnce) {
    auto* a = ProbeDialog::make("A");
    a->setMaskFadeOut(false);
    mgr()->showDialog(a);
    // Fetched while the dialog is open, as the manager gives no mask after the last one closes. No
    // step follows the close, so the mask has to be hidden at once.
    eng::Node* mask = mgr()->getDialogMask();
    mgr()->closeDialog(a, nullptr);
    EXPECT_FALSE(mask->isVisible());
}

// The callback has run by the time closeDialog returns. Closing a name that is not open does
// nothing and drops the new callback unused.
TEST_F(DialogStackTest, TheCloseCallbackRunsOnceWhenTheDialogRemovesItself) {
    auto* a = ProbeDialog::make("A");
    mgr()->showDialog(a);
    int calls = 0;
    mgr()->closeDialog("A", [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(mgr()->existDialog("A"));
    mgr()->closeDialog("A", [&calls] { ++calls; });  // no longer open
    EXPECT_EQ(calls, 1);
}

TEST_F(DialogStackTest, CloseAllRunsNoCallbackAndPostsNothing) {
    auto* a = ProbeDialog::make("A");
    mgr()->showDialog(a);
    int calls = 0;
    a->removeCallback = [&calls] { ++calls; };
    // Opening the dialog posted too; clearing here leaves only what closing all might post.
    clearPosts();
    mgr()->closeAllDialogs();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(posts().empty());
    EXPECT_TRUE(mgr()->getDialogStack().empty());
    EXPECT_TRUE(mgr()->getDialogRootNode()->getChildren().empty());
    EXPECT_EQ(mgr()->getDialogMask(), nullptr);
}

TEST_F(DialogStackTest, ACallbackEmptyingLayersDuringTheRemovePostIsSafe) {
    auto* bottom = ProbeDialog::make("Bottom", 200, "", &destroyed);
    auto* top = ProbeDialog::make("Top", 200, "", &destroyed);
    mgr()->showDialog(bottom);
    mgr()->showDialog(top);
    mgr()->getHomeRootNode()->addChild(HomeView::create());  // another observer of the same post
    // The callback empties both the dialog layer and the home layer while the close is still under
    // way. Both the bottom dialog and the home screen disappear in the middle of it, and both
    // probes must end exactly once.
    mgr()->closeDialog(top, [this] {
        mgr()->closeAllDialogs();
        mgr()->getHomeRootNode()->removeAllChildren();
    });
    step();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(mgr()->getDialogStack().empty());
    EXPECT_TRUE(mgr()->getHomeRootNode()->getChildren().empty());
}

TEST_F(DialogStackTest, TheCloseButtonClosesOncePerTap) {
    auto* d = ProbeDialog::make("Closing", 200, std::string(PLOMBARO_FIXTURES) + "/close_dialog.csb");
    // Without the pop-in the button is at full size and in its final place when its centre is
    // worked out.
    d->setPopAnim(false);
    mgr()->showDialog(d);
    // The tap closes the dialog; this reference keeps its counter readable afterwards.
    d->retain();
    ASSERT_NE(d->getCloseButton(), nullptr);
    const eng::Vec2 at = centreOf(d->getCloseButton());
    touchDown(1, at);
    touchUp(1, at);
    EXPECT_EQ(d->closes, 1);
    EXPECT_FALSE(mgr()->existDialog("Closing"));
    d->release();
}

// The first check comes before any frame, the second after about 0.17 s, and the last after 0.5 s,
// past the 0.35 s animation. The finish is reported once, and not at all when the pop-in is
// switched off.
TEST_F(DialogStackTest, PopInGrowsFromHalfToFullAndFinishesOnce) {
    auto* d = ProbeDialog::make("Pop", 200, "res/dialog/common/ui/tipsDialog.csb");
    mgr()->showDialog(d);
    eng::Node* root = d->getBoundRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getScale(), 0.5f);
    stepFrames(10);
    EXPECT_GT(root->getScale(), 0.5f);
    EXPECT_EQ(d->enterAnimFinished, 0);
    stepFrames(20);  // 0.5 s > 0.35 s
    EXPECT_FLOAT_EQ(root->getScale(), 1.f);
    EXPECT_EQ(d->enterAnimFinished, 1);

    auto* still = ProbeDialog::make("Still", 200, "res/dialog/common/ui/tipsDialog.csb");
    still->setPopAnim(false);
    mgr()->showDialog(still);
    stepFrames(30);
    EXPECT_EQ(still->enterAnimFinished, 0);
    EXPECT_FLOAT_EQ(still->getBoundRoot()->getScale(), 1.f);
}

TEST_F(DialogStackTest, TouchesOnTheMaskReachNothingBeneath) {
    int beneath = 0;
    auto* below = eng::Node::create();
    below->setContentSize(eng::Size(720, 1280));
    mgr()->getHomeRootNode()->addChild(below);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Counts every touch that arrives without looking at its position, so any touch leaking
    // through the mask would show.
    listener->onTouchBegan = [&beneath](eng::Touch*, eng::Event*) {
        ++beneath;
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               below);
    // The touch before the dialog opens proves that the listener works; without it an unchanged
    // count later would mean nothing.
    touchDown(1, eng::Vec2(30, 30));
    touchUp(1, eng::Vec2(30, 30));
    EXPECT_EQ(beneath, 1);
    mgr()->showDialog(ProbeDialog::make("A"));
    touchDown(2, eng::Vec2(30, 30));
    touchUp(2, eng::Vec2(30, 30));
    EXPECT_EQ(beneath, 1);
}

struct TipsCase {
    const char* button;
    std::vector<std::string> expected;
};
class TipsDialogTest : public DialogStackTest, public ::testing::WithParamInterface<TipsCase> {};

TEST_P(TipsDialogTest, YesClosesFirstNoCallsFirst) {
    std::vector<std::string> order;
    // Records which callback ran and whether the dialog was still open at that moment, which is
    // how the order of closing and calling becomes visible.
    auto note = [this, &order](const char* what) {
        order.push_back(std::string(what) + (mgr()->existDialog("TipsDialog") ? "+open" : "+closed"));
    };
    auto* d = TipsDialog::create(
        "title", "txt", [&] { note("yes"); }, [&] { note("no"); });
    ASSERT_NE(d, nullptr);
    d->setPopAnim(false);
    mgr()->showDialog(d);
    auto* button = dynamic_cast<eng::ui::Widget*>(d->getCsbNode()->getSubNode(GetParam().button));
    ASSERT_NE(button, nullptr);
    // Calls the handler directly, so no touch or button position plays a part. Yes gives
    // "yes+closed" and no gives "no+open", and either way the dialog is gone afterwards.
    d->onBtnClicked(button);
    EXPECT_EQ(order, GetParam().expected);
    EXPECT_FALSE(mgr()->existDialog("TipsDialog"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, TipsDialogTest,
                         ::testing::Values(TipsCase{"root/yes", {"yes+closed"}},
                                           TipsCase{"root/no", {"no+open"}}));

TEST_F(DialogStackTest, SetMaskOpacityUpdatesTheLiveMask) {
    auto* d = ProbeDialog::make("A", 200);
    mgr()->showDialog(d);
    stepFrames(10);
    d->setMaskOpacity(200);
    EXPECT_EQ(mgr()->getDialogMask()->getOpacity(), 200);
    // A direct call on the open dialog may lighten the mask, from 200 to 90, unlike adding a
    // second dialog, which can only darken it.
    d->setMaskOpacity(90);
    EXPECT_EQ(mgr()->getDialogMask()->getOpacity(), 90);
}

}  // namespace

namespace {

TEST_F(DialogStackTest, TheDeveloperLogOfARefusedDialogOutlivesIt) {
    QZUserDefault::getInstance()->setBoolForKey("debug_mode", true);
    int destroyedHere = 0;
    mgr()->showDialog(ProbeDialog::make("Twice"));
    mgr()->showDialog(ProbeDialog::make("Twice", 200, "", &destroyedHere));
    step();
    EXPECT_EQ(destroyedHere, 1);
    // 70 frames are about 1.17 s, past the one-second delay. The refused dialog is long destroyed
    // by then, yet its line must appear as well, making two.
    stepFrames(70);  // the log comes a second later, from the scene
    EXPECT_EQ(logCount("BaseDialog = 0"), 2);
}

}  // namespace

namespace {

// A plain node made clickable: where a press and a release land decides the click.
struct ClickCase {
    const char* name;
    eng::Size size;
    bool visible;
    eng::Vec2 press, release;
    bool clicked;
    // 0.95 when the press took hold of the node, 1 when it was ignored.
    float scaleWhilePressed;
};
class ClickEventTest : public AppFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickEventTest, PressAndReleaseInsideClick) {
    const ClickCase& c = GetParam();
    mgr();
    auto* node = eng::Node::create();
    node->setContentSize(c.size);
    node->setPosition(100, 100);
    node->setVisible(c.visible);
    // With the home layer at the origin, the node's position and the touch positions are in the
    // same coordinates.
    mgr()->getHomeRootNode()->setPosition(0, 0);
    mgr()->getHomeRootNode()->addChild(node);
    int clicks = 0;
    bind_click_event(
        node, true, [&clicks] { ++clicks; }, true);
    touchDown(1, c.press);
    EXPECT_FLOAT_EQ(node->getScale(), c.scaleWhilePressed);
    touchUp(1, c.release);
    EXPECT_EQ(clicks, c.clicked ? 1 : 0);
    // The scale has to come back on release even when the finger left the node and no click
    // counted.
    EXPECT_FLOAT_EQ(node->getScale(), 1.f);
}

// The node starts at (100, 100), so a size of 50 reaches to 150 and a release at 300 is outside. A
// node without a size counts as 64 wide and high, reaching to 164: 160 hits and 170 misses. An
// invisible node does not react to the press at all.
INSTANTIATE_TEST_SUITE_P(
    Touches, ClickEventTest,
    ::testing::Values(ClickCase{"inside", {50, 50}, true, {120, 120}, {130, 130}, true, 0.95f},
                      ClickCase{"releasedOutside", {50, 50}, true, {120, 120}, {300, 300}, false, 0.95f},
                      ClickCase{"sizeless64", {0, 0}, true, {160, 160}, {160, 160}, true, 0.95f},
                      ClickCase{"sizelessOutside64", {0, 0}, true, {170, 170}, {170, 170}, false, 1.f},
                      ClickCase{"invisible", {50, 50}, false, {120, 120}, {120, 120}, false, 1.f}),
    [](const ::testing::TestParamInfo<ClickCase>& c) { return std::string(c.param.name); });

}  // namespace
