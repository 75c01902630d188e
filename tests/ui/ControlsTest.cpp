// Check boxes, radio groups, sliders, loading bars and texts: the state each shows after the
// player's taps and the game's calls.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/RadioButton.h"
#include "engine/ui/RadioButtonGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Size;
using eng::Vec2;

// Puts real widgets into the fixture's scene, sends them touches and setter calls, and compares
// the state they report with what their listeners recorded. The place() helper fixes a widget's
// size and corner, so a tap's coordinates can be worked out by hand. Listeners append to vectors
// local to each test, and comparing a whole vector checks the order and the number of events
// together. The loading bar cases reuse the same fixture through a parameterized subclass, while
// the text test adds its widget directly to keep the size it takes from its content.
class Controls : public eng_test::EngineFixture {
protected:
    template <typename T>
    T* place(T* w, Vec2 at, Size size) {
        // Comes before the size is set, so the widget keeps the given size and not one taken from
        // its content.
        w->ignoreContentAdaptWithSize(false);
        w->setContentSize(size);
        // With the anchor in the bottom-left corner, a 50x50 widget placed at (100, 100) covers
        // 100 to 150 on both axes.
        w->setAnchorPoint(Vec2(0.f, 0.f));
        w->setPosition(at);
        scene()->addChild(w);
        return w;
    }
    void tap(Vec2 p) {
        touchDown(0, p);
        touchUp(0, p);
    }
};

TEST_F(Controls, CheckBoxTogglesOnEachTapAndTellsTheNewState) {
    using Ev = eng::ui::CheckBox::EventType;
    auto* box = place(eng::ui::CheckBox::create(), {100, 100}, {50, 50});
    std::vector<Ev> events;
    box->addEventListener([&](eng::Ref*, Ev e) { events.push_back(e); });
    tap({120, 120});
    EXPECT_TRUE(box->isSelected());
    tap({120, 120});
    EXPECT_FALSE(box->isSelected());
    box->setSelected(true);  // set by the game: no event
    // An event from the setSelected() call would show up here as a third entry.
    EXPECT_EQ(events, (std::vector<Ev>{Ev::SELECTED, Ev::UNSELECTED}));
}

TEST_F(Controls, RadioGroupKeepsOneSelected) {
    auto* group = eng::ui::RadioButtonGroup::create();
    scene()->addChild(group);
    std::vector<eng::ui::RadioButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        // The buttons start at x 100, 200 and 300, so the taps at x 320 land on the third.
        buttons.push_back(place(eng::ui::RadioButton::create(), {100.f + 100.f * i, 100.f}, {50, 50}));
        group->addRadioButton(buttons.back());
    }
    std::vector<int> picked;
    // Attached after the buttons are added, so the automatic choice of the first is not recorded.
    group->addEventListener([&](eng::ui::RadioButton*, int index, eng::ui::RadioButtonGroup::EventType) {
        picked.push_back(index);
    });
    EXPECT_EQ(group->getSelectedButtonIndex(), 0) << "a group without empty choice selects its first";
    tap({320, 120});
    tap({320, 120});  // tapping the selected one keeps it
    EXPECT_EQ(group->getSelectedButtonIndex(), 2);
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_TRUE(buttons[2]->isSelected());
    // One entry for two taps: tapping the button already selected sends no second event.
    EXPECT_EQ(picked, std::vector<int>{2});
    group->setSelectedButton(1);
    EXPECT_TRUE(buttons[1]->isSelected());
    EXPECT_FALSE(buttons[2]->isSelected());
}

TEST_F(Controls, SliderFollowsTheFingerAndReportsEachChange) {
    using Ev = eng::ui::Slider::EventType;
    auto* slider = place(eng::ui::Slider::create(), {100, 100}, {200, 20});
    std::vector<int> changes;
    slider->addEventListener([&](eng::Ref* s, Ev e) {
        if (e == Ev::ON_PERCENTAGE_CHANGED) changes.push_back(static_cast<eng::ui::Slider*>(s)->getPercent());
    });
    // The slider spans x 100 to 300, so x 150 gives (150 - 100) / 200 = 25 percent and x 250 gives
    // 75.
    touchDown(0, {150, 110});
    touchMove(0, {250, 110});
    touchMove(0, {400, 110});  // past the end: 100
    touchUp(0, {400, 110});
    EXPECT_EQ(changes, (std::vector<int>{25, 75, 100}));
    slider->setPercent(150);
    EXPECT_EQ(slider->getPercent(), 100);
}

struct PercentCase {
    float in;
    float out;
};

class LoadingBarPercent : public Controls, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(LoadingBarPercent, IsClampedAndNeverNotANumber) {
    auto* bar = place(eng::ui::LoadingBar::create(), {0, 0}, {100, 10});
    bar->setPercent(GetParam().in);
    // NaN equals nothing, itself included, so this comparison also fails if NaN gets through.
    EXPECT_EQ(bar->getPercent(), GetParam().out);
}

// NaN needs its own case because it compares false with both limits, so a clamp built on
// comparisons alone can return it unchanged.
INSTANTIATE_TEST_SUITE_P(Values, LoadingBarPercent,
                         ::testing::Values(PercentCase{42.5f, 42.5f}, PercentCase{-3.f, 0.f},
                                           PercentCase{250.f, 100.f},
                                           PercentCase{std::numeric_limits<float>::quiet_NaN(), 0.f},
                                           PercentCase{std::numeric_limits<float>::infinity(), 100.f},
                                           PercentCase{-std::numeric_limits<float>::infinity(), 0.f}));

TEST_F(Controls, TextTakesItsTextsSizeOrWrapsInItsArea) {
    auto* text = eng::ui::Text::create("Hello", "Arial", 22);
    scene()->addChild(text);
    // A copy, because the one-line height is needed after the text has changed.
    const Size one = text->getContentSize();
    EXPECT_GT(one.width, 0.f);
    EXPECT_EQ(one, text->getLabelRenderer()->getContentSize());
    text->setString("Hello Hello Hello Hello Hello Hello Hello Hello");
    text->setTextAreaSize(Size(120.f, 0.f));  // a fixed width; the height from the text
    EXPECT_FLOAT_EQ(text->getContentSize().width, 120.f);
    // Being over twice the one-line height shows that the text wrapped and did not just widen.
    EXPECT_GT(text->getContentSize().height, one.height * 2.f);
    text->setTextColor(eng::Color4B(234, 47, 47, 255));
    EXPECT_EQ(text->getTextColor(), eng::Color4B(234, 47, 47, 255));
}

}  // namespace
