// Touch handling every widget shares: press, click, cancel, the two listener slots, swallowing,
// and copies of widget templates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Vec2;
using eng::ui::Widget;
using Type = Widget::TouchEventType;

// A touchable 100x100 widget at (100, 100)-(200, 200), recording what its listeners hear.
class WidgetTouch : public eng_test::EngineFixture {
protected:
    // The fixture's own SetUp runs first because scene(), used at the end, belongs to it. Derived
    // fixtures without a SetUp of their own start with this widget already in the scene.
    void SetUp() override {
        EngineFixture::SetUp();
        widget = Widget::create();
        // Anchored at its corner, so the position below is that corner and the widget covers 100
        // to 200 on both axes. (150, 150) is then its middle.
        widget->setAnchorPoint(Vec2(0.f, 0.f));
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(eng::Size(100.f, 100.f));
        widget->setPosition(100.f, 100.f);
        widget->setTouchEnabled(true);
        // Both lambdas write to members of the fixture, so a test can compare events and clicks
        // directly after a touch. A test that binds its own listener takes the slot over, and
        // these records stop growing.
        widget->addTouchEventListener([this](eng::Ref*, Type t) { events.push_back(t); });
        widget->addClickEventListener([this](eng::Ref*) { ++clicks; });
        scene()->addChild(widget);
    }

    Widget* widget = nullptr;
    std::vector<Type> events;
    int clicks = 0;
};

// One gesture and what it should produce: the number of clicks and the exact sequence of touch
// events, in order.
struct TouchPath {
    const char* name;
    std::vector<Vec2> points;  // down, moves..., up
    int clicks;
    std::vector<Type> events;
};

class WidgetTouchPaths : public WidgetTouch, public ::testing::WithParamInterface<TouchPath> {};

// The first point is the press and the last the release; those between are moves. Two points
// therefore mean no move at all, and the loop is skipped. The last move's point is repeated as the
// release point because touchUp takes a position of its own.
TEST_P(WidgetTouchPaths, ClicksOnlyWhenReleasedOnTheWidget) {
    const TouchPath& path = GetParam();
    touchDown(0, path.points.front());
    for (size_t i = 1; i + 1 < path.points.size(); ++i) touchMove(0, path.points[i]);
    touchUp(0, path.points.back());
    EXPECT_EQ(clicks, path.clicks);
    EXPECT_EQ(events, path.events);
    EXPECT_FALSE(widget->isHighlighted());
}

// The cases fix where the decision falls: at the release, not on leaving. A finger that moves off
// to x = 260 still yields MOVED, and lifting there gives CANCELED with no click, while coming back
// first gives ENDED and a click. A press that starts at x = 90 belongs to nobody here, so sliding
// onto the widget later is not heard. (100, 200) lies exactly on a corner and counts as inside.
INSTANTIATE_TEST_SUITE_P(
    Paths, WidgetTouchPaths,
    ::testing::Values(TouchPath{"Tap", {{150, 150}, {150, 150}}, 1, {Type::BEGAN, Type::ENDED}},
                      TouchPath{"MoveWithin",
                                {{150, 150}, {180, 120}, {180, 120}},
                                1,
                                {Type::BEGAN, Type::MOVED, Type::ENDED}},
                      TouchPath{"LeaveAndLift",
                                {{150, 150}, {260, 150}, {260, 150}},
                                0,
                                {Type::BEGAN, Type::MOVED, Type::CANCELED}},
                      TouchPath{"LeaveAndComeBack",
                                {{150, 150}, {260, 150}, {150, 150}, {150, 150}},
                                1,
                                {Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}},
                      TouchPath{"StartOutside", {{90, 150}, {150, 150}, {150, 150}}, 0, {}},
                      TouchPath{"EdgeIsInside", {{100, 200}, {100, 200}}, 1, {Type::BEGAN, Type::ENDED}}),
    [](const auto& c) { return std::string(c.param.name); });

// Ways a widget can be out of reach of a touch: two switches of its own, its visibility, and the
// state of its parent.
enum class Block { Disabled, TouchOff, Hidden, ParentHidden, ParentDisabled };

class WidgetBlocked : public WidgetTouch, public ::testing::WithParamInterface<Block> {};

TEST_P(WidgetBlocked, TakesNoTouch) {
    auto* parent = eng::ui::Layout::create();
    // The scene may hold the last reference, so the widget is retained across the move. It can be
    // released once the new parent has taken it in.
    widget->retain();
    widget->removeFromParent();
    parent->addChild(widget);
    widget->release();
    scene()->addChild(parent);
    switch (GetParam()) {
        case Block::Disabled:
            widget->setEnabled(false);
            break;
        case Block::TouchOff:
            widget->setTouchEnabled(false);
            break;
        case Block::Hidden:
            widget->setVisible(false);
            break;
        case Block::ParentHidden:
            parent->setVisible(false);
            break;
        // The widget itself stays enabled here; the parent's state alone has to stop the touch.
        case Block::ParentDisabled:
            parent->setEnabled(false);
            break;
    }
    touchDown(0, {150, 150});
    touchUp(0, {150, 150});
    // No event at all is expected, not even a CANCELED, since the press must not be accepted in
    // the first place.
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(events.empty());
}

INSTANTIATE_TEST_SUITE_P(Blocks, WidgetBlocked,
                         ::testing::Values(Block::Disabled, Block::TouchOff, Block::Hidden,
                                           Block::ParentHidden, Block::ParentDisabled));

TEST_F(WidgetTouch, EachListenerSlotKeepsOnlyTheLastListener) {
    // The layout loader gives every button a click listener; a view that binds its own replaces it.
    int first = 0, second = 0, firstTouch = 0, secondTouch = 0;
    // These replace the listeners from SetUp too, which is why the fixture's own clicks and events
    // are expected to stay untouched at the end.
    widget->addClickEventListener([&](eng::Ref*) { ++first; });
    widget->addClickEventListener([&](eng::Ref*) { ++second; });
    widget->addTouchEventListener([&](eng::Ref*, Type) { ++firstTouch; });
    widget->addTouchEventListener([&](eng::Ref*, Type) { ++secondTouch; });
    touchDown(0, {150, 150});
    touchUp(0, {150, 150});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(firstTouch, 0);
    // One tap reaches the touch listener twice, as BEGAN and as ENDED, but the click listener
    // once.
    EXPECT_EQ(secondTouch, 2);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTouch, DisabledWhilePressedDoesNotClick) {
    touchDown(0, {150, 150});
    // The press was already accepted, so the release still has to be reported: as CANCELED, so
    // that a listener that reacted to BEGAN can undo it.
    widget->setEnabled(false);
    touchUp(0, {150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events.back(), Type::CANCELED);
}

TEST_F(WidgetTouch, TouchTurnedOffWhilePressedLeavesNoPressedLook) {
    touchDown(0, {150, 150});
    // An assertion that stops the test: if the press had not highlighted the widget, finding it
    // unhighlighted below would prove nothing.
    ASSERT_TRUE(widget->isHighlighted());
    widget->setTouchEnabled(false);
    // Checked before the finger lifts, because the pressed look has to go as soon as touch is
    // turned off and not wait for a release.
    EXPECT_FALSE(widget->isHighlighted());
    touchUp(0, {150, 150});
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTouch, ListenerMayRemoveTheWidgetItListensTo) {
    // The listener takes its widget out of the scene while the widget is still handling the touch,
    // so the rest of that handling has to cope with the removal.
    widget->addClickEventListener([this](eng::Ref* sender) {
        ++clicks;
        static_cast<Widget*>(sender)->removeFromParent();
    });
    touchDown(0, {150, 150});
    touchUp(0, {150, 150});
    // The widget may be gone by now, so the checks use the counter and the scene and leave the
    // widget pointer alone.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    step();
}

TEST_F(WidgetTouch, ThrowingListenerDoesNotStopTheGame) {
    widget->addClickEventListener([](eng::Ref*) { throw std::runtime_error("boom"); });
    touchDown(0, {150, 150});
    // The exception has to be caught between the listener and the caller of touchUp, and leave
    // exactly one log entry with its message.
    EXPECT_NO_THROW(touchUp(0, {150, 150}));
    EXPECT_EQ(logCount("boom"), 1);
}

// A second widget over the first: whether the one below still hears a tap.
class WidgetSwallow : public WidgetTouch, public ::testing::WithParamInterface<bool> {};

// The second widget covers the same square as the first, so one tap falls on both. The upper one
// is clicked either way; its swallow setting decides whether the lower one is clicked as well.
TEST_P(WidgetSwallow, TopWidgetSwallowsUnlessToldNot) {
    const bool swallow = GetParam();
    int topClicks = 0;
    auto* top = Widget::create();
    top->setAnchorPoint(Vec2(0.f, 0.f));
    top->ignoreContentAdaptWithSize(false);
    top->setContentSize(eng::Size(100.f, 100.f));
    top->setPosition(100.f, 100.f);
    top->setTouchEnabled(true);
    top->setSwallowTouches(swallow);
    top->addClickEventListener([&](eng::Ref*) { ++topClicks; });
    scene()->addChild(top);  // added later at the same depth: above, and first to hear touches

    touchDown(0, {150, 150});
    touchUp(0, {150, 150});
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(clicks, swallow ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Swallow, WidgetSwallow, ::testing::Bool());

TEST_F(WidgetTouch, RemovingAllChildrenKeepsTheWidgetsOwnBackground) {
    auto* panel = eng::ui::Layout::create();
    panel->setContentSize(eng::Size(300.f, 200.f));
    panel->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(eng::Color3B(173, 216, 230));
    for (int i = 0; i < 3; ++i) panel->addChild(eng::Node::create());
    scene()->addChild(panel);
    // The panel keeps its background among its children, so its own share is what remains after
    // taking off the three nodes added above. It is measured instead of written as a number, so
    // the test does not depend on how many the panel needs.
    const size_t own = panel->getChildrenCount() - 3;
    EXPECT_GE(own, 1u);
    panel->removeAllChildren();
    EXPECT_EQ(panel->getChildrenCount(), own);
    // Whatever survived must be the panel's own; a matching count alone could hide a removed
    // background and a leftover child.
    for (eng::Node* child : panel->getChildren()) EXPECT_TRUE(panel->isRenderer(child));
    panel->setContentSize(eng::Size(400.f, 100.f));  // the background still follows the size
    EXPECT_EQ(panel->getChildren().front()->getContentSize(), eng::Size(400.f, 100.f));
}

TEST_F(WidgetTouch, CloneCopiesTheTemplateWithItsChildrenAndListeners) {
    widget->setTag(7);
    widget->setName("row");
    auto* label = eng::ui::Text::create("Level 3", "Arial", 20);
    label->setName("txt");
    label->setTag(1002);
    widget->addChild(label, 2);
    // A plain node between widgets, with a child of its own, shows that the copy goes down through
    // children that are not widgets.
    auto* holder = eng::Node::create();
    holder->setName("holder");
    holder->setPosition(10, 20);
    holder->addChild(eng::ui::Text::create("x", "Arial", 12));
    widget->addChild(holder);

    Widget* copy = widget->clone();
    ASSERT_NE(copy, nullptr);
    // Moved clear of the template, which stays at 100 to 200, so the tap at (450, 450) below can
    // hit the copy alone.
    copy->setPosition(400.f, 400.f);
    scene()->addChild(copy);

    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getName(), "row");
    EXPECT_EQ(copy->getContentSize().width, 100.f);
    auto* copiedLabel = dynamic_cast<eng::ui::Text*>(copy->getChildByName("txt"));
    ASSERT_NE(copiedLabel, nullptr);
    // The label must be a new object: sharing the template's would let a change to one row show up
    // in the other.
    EXPECT_NE(copiedLabel, label);
    EXPECT_EQ(copiedLabel->getString(), "Level 3");
    EXPECT_EQ(copiedLabel->getTag(), 1002);
    EXPECT_EQ(copiedLabel->getLocalZOrder(), 2);
    eng::Node* copiedHolder = copy->getChildByName("holder");
    ASSERT_NE(copiedHolder, nullptr);
    EXPECT_EQ(copiedHolder->getPosition(), Vec2(10, 20));
    EXPECT_EQ(copiedHolder->getChildrenCount(), 1u);

    // The copy answers taps at its own place with the template's listeners.
    touchDown(0, {450, 450});
    touchUp(0, {450, 450});
    // The copied listener still refers to this fixture, so a tap on the copy raises the same
    // counter the template uses.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
