// Buttons: the picture shown and the zoom while pressed, the disabled look, and sizes taken from
// the pictures.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Vec2;
using eng::ui::Button;

// Gives the button, image and loading bar tests three 80x40 pictures on disk and one way to place
// a button. The pictures share one colour, so tests tell the states apart by which renderer is
// visible, not by pixels.
class ButtonFixture : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        // Has to come first: it creates the data folder that picture() writes into.
        EngineFixture::SetUp();
        normal = picture("normal.png", 80, 40);
        pressed = picture("pressed.png", 80, 40);
        disabled = picture("disabled.png", 80, 40);
    }

    // A plain RGBA picture of the given size in the test's data folder; its full path.
    std::string picture(const std::string& name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 80, 40, 255));
        const std::string path = writablePath() + name;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path;
    }

    // A button at (100, 100)-(180, 140): anchored bottom-left so its rectangle is easy to hit.
    Button* addButton(const std::string& pressedPicture, const std::string& disabledPicture = "") {
        // The size is not set here: it comes from the normal picture, and the far corner (180,
        // 140) follows from it.
        Button* b = Button::create(normal, pressedPicture, disabledPicture);
        b->setAnchorPoint(Vec2(0.f, 0.f));
        b->setPosition(100.f, 100.f);
        b->setTitleText("Play");
        scene()->addChild(b);
        return b;
    }

    std::string normal, pressed, disabled;
};

TEST_F(ButtonFixture, TakesTheNormalPicturesSizeAndTakesTouchesInsideIt) {
    Button* b = addButton(pressed);
    EXPECT_EQ(b->getContentSize(), eng::Size(80.f, 40.f));
    EXPECT_TRUE(b->isTouchEnabled());
    int clicks = 0;
    b->addClickEventListener([&](eng::Ref*) { ++clicks; });
    // The first point is left of x = 100 and the second above y = 140, so only the third, inside
    // both ranges, may count as a click. Each touch is ended before the next begins, so id 0 can
    // be reused.
    for (Vec2 p : {Vec2(90, 120), Vec2(150, 145), Vec2(150, 120)}) {
        touchDown(0, p);
        touchUp(0, p);
    }
    EXPECT_EQ(clicks, 1);
}

// One row of the zoom table: how the button is set up, then what it must look like while held
// down.
struct ZoomCase {
    const char* name;
    bool hasPressedPicture;
    bool pressedAction;
    bool expectPressedShown;
    float expectZoom;  // of the picture shown and of the title while pressed
};

class ButtonZoom : public ButtonFixture, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ButtonZoom, ZoomsWhilePressedAndComesBackOnRelease) {
    const ZoomCase& c = GetParam();
    Button* b = addButton(c.hasPressedPicture ? pressed : "");
    b->setPressedActionEnabled(c.pressedAction);
    // The zoom scale is an addition to the normal scale, so 0.1 gives 1 + 0.1 = 1.1 while pressed.
    b->setZoomScale(0.1f);

    touchDown(0, {140, 120});
    // Picks the renderer that should be on view, so the same scale checks serve both kinds of
    // button. The next two checks also make sure the normal picture gives way when the pressed one
    // is shown.
    eng::Sprite* shown = c.expectPressedShown ? b->getRendererClicked() : b->getRendererNormal();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(b->getRendererNormal()->isVisible(), !c.expectPressedShown);
    EXPECT_FLOAT_EQ(shown->getScaleX(), c.expectZoom);
    EXPECT_FLOAT_EQ(shown->getScaleY(), c.expectZoom);
    EXPECT_FLOAT_EQ(b->getTitleRenderer()->getScale(), c.expectZoom);
    EXPECT_EQ(b->getScale(), 1.f) << "the button node itself is left to the game's own animations";

    // Release has to restore everything the press changed: which picture is visible, its scale and
    // the title's scale.
    touchUp(0, {140, 120});
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    EXPECT_FALSE(b->getRendererClicked()->isVisible());
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(b->getTitleRenderer()->getScale(), 1.f);
}

// Without a pressed picture the normal one zooms even with the action off, giving 1.1. With a
// pressed picture the zoom depends on the action: 1.1 when on, 1 when off. The names become part
// of the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, ButtonZoom,
                         ::testing::Values(ZoomCase{"NoPressedPicture", false, false, false, 1.1f},
                                           ZoomCase{"PressedPictureWithAction", true, true, true, 1.1f},
                                           ZoomCase{"PressedPictureOnly", true, false, true, 1.f}),
                         [](const auto& c) { return std::string(c.param.name); });

// The button has no pressed picture, so the press acts on the normal renderer. Its scale must be
// back to 1 right after the move to (300, 300), before the finger lifts, and the release out there
// must not click.
TEST_F(ButtonFixture, DraggingOffTheButtonUndoesThePress) {
    Button* b = addButton("");
    int clicks = 0;
    b->addClickEventListener([&](eng::Ref*) { ++clicks; });
    touchDown(0, {140, 120});
    touchMove(0, {300, 300});
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.f);
    touchUp(0, {300, 300});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonFixture, DisabledButtonShowsItsDisabledPictureOrGreysTheNormalOne) {
    Button* withPicture = addButton(pressed, disabled);
    Button* without = addButton(pressed);
    // Moves the second button to (300, 100)-(380, 140), clear of the first, so the touches at
    // (340, 120) land in its middle and reach it alone.
    without->setPosition(300.f, 100.f);
    int clicks = 0;
    without->addClickEventListener([&](eng::Ref*) { ++clicks; });

    withPicture->setEnabled(false);
    without->setEnabled(false);
    EXPECT_TRUE(withPicture->getRendererDisabled()->isVisible());
    EXPECT_FALSE(withPicture->getRendererNormal()->isVisible());
    // With no disabled picture, the normal renderer stays visible and turns grey instead of being
    // swapped out.
    EXPECT_TRUE(without->getRendererNormal()->isVisible());
    EXPECT_TRUE(without->getRendererNormal()->isGrey());
    touchDown(0, {340, 120});
    touchUp(0, {340, 120});
    EXPECT_EQ(clicks, 0);

    // Enabling again must undo both effects: the grey goes and the same touch now clicks, taking
    // the count from 0 to 1.
    without->setEnabled(true);
    EXPECT_FALSE(without->getRendererNormal()->isGrey());
    touchDown(0, {340, 120});
    touchUp(0, {340, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, NineSliceButtonKeepsTheSizeItIsGiven) {
    Button* b = addButton(pressed);
    b->setScale9Enabled(true);
    // The insets leave a 10-pixel border on every side of the 80x40 picture: 80 - 10 - 60 = 10
    // across and 40 - 10 - 20 = 10 down.
    b->setCapInsets(eng::Rect(10, 10, 60, 20));
    b->setContentSize(eng::Size(300.f, 90.f));
    EXPECT_EQ(b->getContentSize(), eng::Size(300.f, 90.f));
    // The renderer takes on the full size itself, and the title moves to the new middle: 300 / 2 =
    // 150, 90 / 2 = 45.
    EXPECT_EQ(b->getRendererNormal()->getContentSize(), eng::Size(300.f, 90.f));
    EXPECT_EQ(b->getTitleRenderer()->getPosition(), Vec2(150.f, 45.f));
}

TEST_F(ButtonFixture, CloneKeepsPicturesTitleAndPressBehaviour) {
    Button* b = addButton("");
    b->setTag(10001);
    b->setPressedActionEnabled(true);
    // clone() hands back a base widget pointer, so the cast also checks that the copy is really a
    // Button.
    Button* copy = dynamic_cast<Button*>(b->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTitleText(), "Play");
    EXPECT_EQ(copy->getTag(), 10001);
    EXPECT_EQ(copy->getContentSize(), eng::Size(80.f, 40.f));
    EXPECT_TRUE(copy->isPressedActionEnabled());
    EXPECT_NE(copy->getDescription().find("Button"), std::string::npos);
}

TEST_F(ButtonFixture, ImageViewTakesItsPicturesSizeAndStretchesToAGivenOne) {
    auto* image = eng::ui::ImageView::create(normal);
    scene()->addChild(image);
    EXPECT_EQ(image->getContentSize(), eng::Size(80.f, 40.f));
    // Turns off following the picture's size, so the size set next is the one that counts. The
    // picture is then scaled to fill it: 160 / 80 = 2 across and 120 / 40 = 3 down.
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(eng::Size(160.f, 120.f));
    EXPECT_FLOAT_EQ(image->getRenderer()->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(image->getRenderer()->getScaleY(), 3.f);

    auto* copy = dynamic_cast<eng::ui::ImageView*>(image->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTextureFile(), normal);
    EXPECT_EQ(copy->getContentSize(), eng::Size(160.f, 120.f));
    // The copy needs a renderer of its own, or changing one view would change the other.
    EXPECT_NE(copy->getRenderer(), image->getRenderer());
}

// The children here are a plain sprite and label, not widgets, so this covers cloning of ordinary
// scene nodes. The tags are how the test finds each copy again.
TEST_F(ButtonFixture, CloneOfARowCopiesItsPicturesAndLabels) {
    // A calendar day cell: a coin picture and a text inside a plain widget.
    auto* cell = eng::ui::Widget::create();
    cell->ignoreContentAdaptWithSize(false);
    cell->setContentSize(eng::Size(83.f, 58.f));
    auto* coin = eng::Sprite::create(normal);
    coin->setTag(1001);
    // The middle of the cell: 83 / 2 = 41.5 and 58 / 2 = 29.
    coin->setPosition(41.5f, 29.f);
    coin->setFlippedX(true);
    cell->addChild(coin);
    auto* label = eng::Label::createWithSystemFont("12", "Arial", 20);
    label->setTag(1002);
    label->setTextColor(eng::Color4B(0, 0, 0, 255));
    cell->addChild(label);
    scene()->addChild(cell);

    eng::ui::Widget* copy = cell->clone();
    ASSERT_NE(copy, nullptr);
    auto* coinCopy = dynamic_cast<eng::Sprite*>(copy->getChildByTag(1001));
    ASSERT_NE(coinCopy, nullptr);
    // The sprite must be a new object, while the texture behind it is shared with the original.
    EXPECT_NE(coinCopy, coin);
    EXPECT_EQ(coinCopy->getTexture(), coin->getTexture());
    EXPECT_EQ(coinCopy->getContentSize(), eng::Size(80.f, 40.f));
    EXPECT_EQ(coinCopy->getPosition(), Vec2(41.5f, 29.f));
    EXPECT_TRUE(coinCopy->isFlippedX());
    auto* labelCopy = dynamic_cast<eng::Label*>(copy->getChildByTag(1002));
    ASSERT_NE(labelCopy, nullptr);
    EXPECT_EQ(labelCopy->getString(), "12");
    EXPECT_EQ(labelCopy->getTextColor(), eng::Color4B(0, 0, 0, 255));
    // Compared with the original label rather than with fixed numbers, since text size depends on
    // the font used.
    EXPECT_EQ(labelCopy->getContentSize(), label->getContentSize());
}

// One row of the loading bar table: the side and percent to set, then the slice of the picture and
// its pinning expected on the horizontal axis.
struct BarCase {
    const char* name;
    eng::ui::LoadingBar::Direction direction;
    float percent;
    float cutX, cutWidth;  // the part of the 80-wide picture shown
    float anchorX, x;      // where that part is pinned
};

class LoadingBarFill : public ButtonFixture, public ::testing::WithParamInterface<BarCase> {};

TEST_P(LoadingBarFill, ShowsThePercentOfItsPictureFromItsStartSide) {
    const BarCase& c = GetParam();
    auto* bar = eng::ui::LoadingBar::create(normal);
    bar->setDirection(c.direction);
    bar->setPercent(c.percent);
    scene()->addChild(bar);
    // The widget keeps the whole picture's size at any percent; only the renderer's texture
    // rectangle is cut.
    EXPECT_EQ(bar->getContentSize(), eng::Size(80.f, 40.f));
    const eng::Rect& cut = bar->getRenderer()->getTextureRect();
    EXPECT_FLOAT_EQ(cut.origin.x, c.cutX);
    EXPECT_FLOAT_EQ(cut.size.width, c.cutWidth);
    EXPECT_FLOAT_EQ(bar->getRenderer()->getAnchorPoint().x, c.anchorX);
    EXPECT_FLOAT_EQ(bar->getRenderer()->getPositionX(), c.x);
}

// The width shown is 80 times the percent. From the right, 25% is 20 wide, starts at 80 - 20 = 60
// and is pinned by its right edge at x = 80; 0% is an empty cut starting at 80. From the left, the
// cut starts at 0 and is pinned by its left edge at x = 0.
INSTANTIATE_TEST_SUITE_P(
    Bars, LoadingBarFill,
    ::testing::Values(
        BarCase{"HalfFromLeft", eng::ui::LoadingBar::Direction::LEFT, 50.f, 0.f, 40.f, 0.f, 0.f},
        BarCase{"QuarterFromRight", eng::ui::LoadingBar::Direction::RIGHT, 25.f, 60.f, 20.f, 1.f, 80.f},
        BarCase{"Full", eng::ui::LoadingBar::Direction::LEFT, 100.f, 0.f, 80.f, 0.f, 0.f},
        BarCase{"Empty", eng::ui::LoadingBar::Direction::RIGHT, 0.f, 80.f, 0.f, 1.f, 80.f}),
    [](const auto& c) { return std::string(c.param.name); });

// A picture that cannot be loaded still gives a usable widget of size 0x0 instead of null. The log
// check asks for at least one line naming the file, so reporting it more than once also passes.
TEST_F(ButtonFixture, MissingPictureLeavesAnEmptyWidgetAndALogLine) {
    auto* image = eng::ui::ImageView::create(writablePath() + "no_such.png");
    ASSERT_NE(image, nullptr);
    scene()->addChild(image);
    EXPECT_EQ(image->getContentSize(), eng::Size(0.f, 0.f));
    EXPECT_GE(logCount("no_such.png"), 1);
}

}  // namespace
