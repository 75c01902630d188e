// Scroll views as the map and the lists use them: events on every move, click versus drag of a
// button inside, jumps and percents, glides, bounce-back and timed scrolls on stepped time.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::ScrollView;
using Ev = ScrollView::EventType;

// A vertical 200x400 view at (100, 100) onto a 200x1400 container (range 1000), showing its top.
class ScrollFixture : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        view = ScrollView::create();
        view->setContentSize(Size(200.f, 400.f));
        view->setPosition(100.f, 100.f);
        view->setInnerContainerSize(Size(200.f, 1400.f));
        view->addEventListener([this](eng::Ref*, Ev e) { events.push_back(e); });
        scene()->addChild(view);
    }

    float innerY() const { return view->getInnerContainerPosition().y; }
    int count(Ev e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    // A finger dragged in equal steps, one frame apart.
    void drag(Vec2 from, Vec2 by, int steps, bool lift = true) {
        touchDown(0, from);
        for (int i = 1; i <= steps; ++i) {
            step();
            touchMove(0, from + by * (static_cast<float>(i) / steps));
        }
        if (lift) touchUp(0, from + by);
    }

    ScrollView* view = nullptr;
    std::vector<Ev> events;
};

TEST_F(ScrollFixture, NewContainerShowsItsTopEdge) {
    EXPECT_FLOAT_EQ(innerY(), -1000.f);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0.f);
}

TEST_F(ScrollFixture, EveryMoveOfADragSendsScrollingBetweenBeganAndEnded) {
    view->setInertiaScrollEnabled(false);
    drag({200, 200}, {0, 100}, 5);  // finger up: the container follows up, towards the bottom
    EXPECT_FLOAT_EQ(innerY(), -900.f);
    EXPECT_EQ(count(Ev::SCROLLING), 5);
    EXPECT_EQ(count(Ev::CONTAINER_MOVED), 5);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), Ev::SCROLLING_BEGAN);
    EXPECT_EQ(events.back(), Ev::SCROLLING_ENDED);
    EXPECT_EQ(count(Ev::SCROLLING_BEGAN), 1);
    EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollFixture, DragStopsAtTheEdgesWithoutBounce) {
    view->setInertiaScrollEnabled(false);
    drag({200, 400}, {0, -200}, 4);  // pulling the top further down: nothing to show above
    EXPECT_FLOAT_EQ(innerY(), -1000.f);
    EXPECT_EQ(count(Ev::SCROLLING), 0);
    view->jumpToPercentVertical(99.f);
    events.clear();
    drag({200, 200}, {0, 100}, 4);
    EXPECT_FLOAT_EQ(innerY(), 0.f);
    EXPECT_EQ(count(Ev::SCROLL_TO_BOTTOM), 1);
}

TEST_F(ScrollFixture, TouchOffTakesNoTouches) {
    view->setTouchEnabled(false);
    drag({200, 200}, {0, 100}, 5);
    EXPECT_FLOAT_EQ(innerY(), -1000.f);
    EXPECT_TRUE(events.empty());
}

struct PercentCase {
    float percent;
    float y;
};

class ScrollPercent : public ScrollFixture, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(ScrollPercent, JumpPutsTheContainerAtThePercentAndReportsIt) {
    const PercentCase c = GetParam();
    view->jumpToPercentVertical(c.percent);
    EXPECT_FLOAT_EQ(innerY(), c.y);
    EXPECT_NEAR(view->getScrolledPercentVertical(), std::clamp(c.percent, 0.f, 100.f), 1e-3f);
    EXPECT_GE(count(Ev::SCROLLING), c.y == -1000.f ? 0 : 1) << "a jump is a move too";
}

INSTANTIATE_TEST_SUITE_P(Percents, ScrollPercent,
                         ::testing::Values(PercentCase{0.f, -1000.f}, PercentCase{25.f, -750.f},
                                           PercentCase{100.f, 0.f}, PercentCase{150.f, 0.f},
                                           PercentCase{-5.f, -1000.f}));

TEST_F(ScrollFixture, JumpsToEdgesAndStopsAGlide) {
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(innerY(), 0.f);
    view->scrollToTop(1.f, true);
    stepFrames(10);
    EXPECT_TRUE(view->isAutoScrolling());
    // "map_stop_scroll": jumping to where it is stops the glide there.
    view->jumpToPercentVertical(view->getScrolledPercentVertical());
    const float stopped = innerY();
    EXPECT_FALSE(view->isAutoScrolling());
    stepFrames(30);
    EXPECT_FLOAT_EQ(innerY(), stopped);
    EXPECT_EQ(count(Ev::AUTOSCROLL_ENDED), 0);
}

TEST_F(ScrollFixture, TimedScrollArrivesOnTimeAndEndsOnce) {
    view->scrollToPercentVertical(50.f, 0.5f, false);
    stepFrames(15);
    EXPECT_TRUE(view->isAutoScrolling());
    EXPECT_NEAR(innerY(), -750.f, 10.f);  // half way, linear
    stepFrames(16);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(innerY(), -500.f);
    EXPECT_EQ(count(Ev::AUTOSCROLL_ENDED), 1);
    EXPECT_GE(count(Ev::SCROLLING), 15);
}

TEST_F(ScrollFixture, FlingGlidesOnAfterTheFingerLiftsAndEndsWithAutoScrollEnded) {
    drag({200, 150}, {0, 150}, 3);  // 150 units in 3 frames: a fast flick up
    const float released = innerY();
    EXPECT_TRUE(view->isAutoScrolling());
    // The map tells a fling from a rest: at SCROLLING_ENDED it is still auto-scrolling.
    EXPECT_EQ(events.back(), Ev::SCROLLING_ENDED);
    float lastProgress = view->getAutoScrollProgress();
    stepFrames(10);
    EXPECT_GT(innerY(), released);
    EXPECT_GT(view->getAutoScrollProgress(), lastProgress);
    stepFrames(60);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(count(Ev::AUTOSCROLL_ENDED), 1);
    EXPECT_LE(innerY(), 0.f);
}

TEST_F(ScrollFixture, SlowDragComesToRestWithoutGlide) {
    drag({200, 150}, {0, 40}, 20, false);
    stepFrames(10);  // the finger rests before it lifts
    touchUp(0, {200, 190});
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(ScrollFixture, BouncePullsPastTheEdgeAtHalfSpeedAndReturnsOnRelease) {
    view->setBounceEnabled(true);
    view->setInertiaScrollEnabled(false);
    drag({200, 400}, {0, -100}, 4, false);  // pull the top edge down
    EXPECT_LT(innerY(), -1000.f);
    EXPECT_GT(innerY(), -1100.f) << "past the edge the container lags the finger";
    EXPECT_TRUE(view->isOutOfBoundary());
    EXPECT_GE(count(Ev::BOUNCE_TOP), 1);
    touchUp(0, {200, 300});
    EXPECT_TRUE(view->isAutoScrolling());
    stepFrames(60);
    EXPECT_FLOAT_EQ(innerY(), -1000.f);
    EXPECT_FALSE(view->isOutOfBoundary());
    EXPECT_EQ(count(Ev::AUTOSCROLL_ENDED), 1);
}

TEST_F(ScrollFixture, GrowingTheContainerKeepsItsTopInView) {
    view->setInnerContainerSize(Size(200.f, 100.f));  // never smaller than the view
    EXPECT_EQ(view->getInnerContainerSize(), Size(200.f, 400.f));
    EXPECT_FLOAT_EQ(innerY(), 0.f);
    view->setInnerContainerSize(Size(200.f, 2000.f));
    EXPECT_FLOAT_EQ(innerY(), -1600.f);
}

TEST_F(ScrollFixture, ChildrenGoIntoTheInnerContainer) {
    auto* child = eng::Node::create();
    child->setName("level_1");
    view->addChild(child);
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildByName("level_1"), child);
    EXPECT_EQ(view->getChildren().size(), 1u);
    view->removeAllChildren();
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_NE(view->getInnerContainer()->getParent(), nullptr);
}

// A level button inside the map: a tap opens the level, a drag scrolls the map instead.
struct TapOrDrag {
    const char* name;
    bool swallow;  // the button passes touches on either way; off also lets the view hear them
    float moveBy;  // the finger's travel, in 4 steps
    int clicks;
    float scrolled;       // how far the container moved
    bool nested = false;  // the button sits in plain nodes of a row, as a layout file builds a list item
};

class ScrollChildButton : public ScrollFixture, public ::testing::WithParamInterface<TapOrDrag> {};

TEST_P(ScrollChildButton, TapClicksAndDragScrollsWithoutClicking) {
    const TapOrDrag& c = GetParam();
    view->setInertiaScrollEnabled(false);
    auto* button = eng::ui::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(100.f, 100.f));
    button->setPosition(100.f,
                        1200.f);  // container space: (50, 1150)-(150, 1250), on screen (150, 250)-(250, 350)
    button->setSwallowTouches(c.swallow);
    int clicks = 0;
    std::vector<eng::ui::Widget::TouchEventType> phases;
    button->addClickEventListener([&](eng::Ref*) { ++clicks; });
    button->addTouchEventListener([&](eng::Ref*, eng::ui::Widget::TouchEventType t) { phases.push_back(t); });
    if (c.nested) {
        auto* row = eng::ui::Widget::create();
        auto* item = eng::Node::create();
        auto* frame = eng::Node::create();
        item->addChild(frame);
        frame->addChild(button);
        row->addChild(item);
        view->addChild(row);
    } else {
        view->addChild(button);
    }

    drag({200, 280}, {0, c.moveBy}, 4);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FLOAT_EQ(innerY(), -1000.f + c.scrolled);
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.back(),
              c.clicks ? eng::ui::Widget::TouchEventType::ENDED : eng::ui::Widget::TouchEventType::CANCELED);
    EXPECT_FALSE(button->isHighlighted());
}

INSTANTIATE_TEST_SUITE_P(Touches, ScrollChildButton,
                         ::testing::Values(TapOrDrag{"Tap", true, 0.f, 1, 0.f},
                                           TapOrDrag{"Wobble", true, 6.f, 1, 0.f},
                                           TapOrDrag{"Drag", true, 60.f, 0, 60.f},
                                           TapOrDrag{"DragNotSwallowed", false, 60.f, 0, 60.f},
                                           TapOrDrag{"TapInARow", true, 0.f, 1, 0.f, true},
                                           TapOrDrag{"DragFromARow", true, 60.f, 0, 60.f, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(ScrollFixture, DrawingTheClippedViewLeavesNoClipOpen) {
    view->addChild(eng::ui::Button::create());
    eng::Renderer* renderer = eng::Renderer::getInstance();
    renderer->beginFrame(eng::Color4F(0.f, 0.f, 0.f, 1.f));
    scene()->visit(renderer, eng::AffineTransform::IDENTITY, 0);
    EXPECT_EQ(renderer->getClipDepth(), 0);
    renderer->endFrame();
}

// Vertices drawn for the scene in one frame.
size_t verticesDrawn(eng::Scene* scene) {
    eng::Renderer::getInstance()->drawScene(scene);
    return eng::Renderer::getInstance()->getVerticesDrawn();
}

TEST_F(ScrollFixture, ScrollBarShowsOnlyWhileTheViewMovesAndWhenEnabled) {
    const size_t still = verticesDrawn(scene());
    view->scrollToBottom(1.f, false);
    stepFrames(2);
    EXPECT_EQ(verticesDrawn(scene()), still + 4);
    view->setScrollBarEnabled(false);
    EXPECT_EQ(verticesDrawn(scene()), still);
}

TEST_F(ScrollFixture, ChildRemovedMidDragLeavesTheViewScrollable) {
    // A list rebuilt while the finger is on one of its rows.
    view->setInertiaScrollEnabled(false);
    auto* button = eng::ui::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(200.f, 200.f));
    button->setPosition(100.f, 1300.f);  // on screen y 300..500
    view->addChild(button);
    touchDown(0, {200, 400});
    touchMove(0, {200, 440});
    view->removeAllChildren();
    touchUp(0, {200, 440});
    const float before = innerY();
    drag({200, 300}, {0, 50}, 5);  // the same finger id on the view's own background
    EXPECT_FLOAT_EQ(innerY(), before + 50.f);
}

TEST_F(ScrollFixture, ButtonScrolledOutOfTheViewTakesNoTap) {
    auto* button = eng::ui::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(100.f, 100.f));
    button->setPosition(100.f, 700.f);  // container space y 650..750
    int clicks = 0;
    button->addClickEventListener([&](eng::Ref*) { ++clicks; });
    view->addChild(button);
    view->getInnerContainer()->setPositionY(-250.f);  // on screen y 500..600, above the view's top
    touchDown(0, {200, 550});
    touchUp(0, {200, 550});
    EXPECT_EQ(clicks, 0);
}

}  // namespace
