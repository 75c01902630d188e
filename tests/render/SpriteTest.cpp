/*
 * Checks how sheet frames are loaded, looked up, shown, swapped, animated and batched, without
 * reading any pixels. Results come from the getters of frames and sprites, from counts of log
 * lines and from the renderer's number of draw calls. The fixture writes the sheet's files before
 * each test but does not load them, so a test calls addSpriteFramesWithFile() before it asks for a
 * frame by name.
 */
#include "engine/actions/Animate.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/render/RenderFixture.h"

namespace {

using render_test::RenderFixture;

class SheetTest : public RenderFixture {
protected:
    // The base goes first because it prepares the data folder and its search path, which the
    // sheet's files need.
    void SetUp() override {
        RenderFixture::SetUp();
        writeSheet();
    }
    // Fetched afresh on each call: the fixture destroys the cache between tests, so a kept pointer
    // would dangle.
    eng::SpriteFrameCache* frames() { return eng::SpriteFrameCache::getInstance(); }
};

struct FrameCase {
    const char* name;
    // Size as in the upright picture, even when the frame is stored turned: split.png has 40x20
    // here but takes up 20x40 in the sheet.
    eng::Rect rect;
    bool rotated;
    // From the centre of the untrimmed picture to the centre of the kept part, y upwards.
    eng::Vec2 offset;
    eng::Size original;
};
class SheetFrames : public SheetTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SheetFrames, AreFoundByTheirFullResourcePath) {
    const FrameCase c = GetParam();
    frames()->addSpriteFramesWithFile("sheet.plist");
    eng::SpriteFrame* f = frames()->getSpriteFrameByName(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->getRect(), c.rect);
    EXPECT_EQ(f->isRotated(), c.rotated);
    EXPECT_EQ(f->getOffset(), c.offset);
    EXPECT_EQ(f->getOriginalSize(), c.original);
    ASSERT_NE(f->getTexture(), nullptr);
    EXPECT_EQ(f->getTexture()->getPixelsWide(), 128);
    // A sprite of the frame is the untrimmed picture's size.
    auto* s = eng::Sprite::createWithSpriteFrameName(c.name);
    EXPECT_EQ(s->getContentSize(), c.original);
}

INSTANTIATE_TEST_SUITE_P(
    Sheet, SheetFrames,
    ::testing::Values(FrameCase{"res/test/red.png", {0, 0, 32, 32}, false, {0, 0}, {32, 32}},
                      FrameCase{"res/test/split.png", {64, 0, 40, 20}, true, {0, 0}, {40, 20}},
                      FrameCase{"res/test/trim.png", {96, 0, 16, 16}, false, {16, 16}, {64, 64}}));

TEST_F(SheetTest, RotatedFramesMapTheirCornersOntoTheTurnedPicture) {
    frames()->addSpriteFramesWithFile("sheet.plist");
    eng::SpriteFrame* f = frames()->getSpriteFrameByName("res/test/split.png");
    ASSERT_NE(f, nullptr);
    // The picture's top-left corner is stored at the top-right of its 20x40 place in the sheet,
    // its bottom-left at the top-left, its top-right at the bottom-right.
    EXPECT_TRUE(f->textureCoordAt(0, 0).fuzzyEquals(eng::Vec2(84.f / 128, 0.f), 1e-5f));
    // For a point (x, y from the top) of the picture, u is (84 - y) / 128 and v is x / 64. Here y
    // = 20 gives u = 64 / 128, the left edge of the stored place.
    EXPECT_TRUE(f->textureCoordAt(0, 20).fuzzyEquals(eng::Vec2(64.f / 128, 0.f), 1e-5f));
    EXPECT_TRUE(f->textureCoordAt(40, 0).fuzzyEquals(eng::Vec2(84.f / 128, 40.f / 64), 1e-5f));
}

TEST_F(SheetTest, RemovingTheSheetForgetsItsFramesOnly) {
    frames()->addSpriteFramesWithFile("sheet.plist");
    auto* own = eng::SpriteFrame::createWithTexture(
        frames()->getSpriteFrameByName("res/test/red.png")->getTexture(), eng::Rect(0, 0, 4, 4));
    // Shares the sheet's texture but is not listed in the plist, so removing the sheet must leave
    // it alone.
    frames()->addSpriteFrame(own, "mine.png");
    auto* shown = eng::Sprite::createWithSpriteFrameName("res/test/red.png");
    scene()->addChild(shown);
    frames()->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(frames()->getSpriteFrameByName("res/test/red.png"), nullptr);
    EXPECT_EQ(frames()->getSpriteFrameByName("mine.png"), own);
    stepFrames(1);
    EXPECT_NE(shown->getTexture(), nullptr) << "a shown frame's picture stays";
    // The sheet can be loaded again, also with a texture loaded beforehand.
    frames()->addSpriteFramesWithFile("sheet.plist", eng::TextureCache::getInstance()->addImage("sheet.png"));
    EXPECT_NE(frames()->getSpriteFrameByName("res/test/red.png"), nullptr);
}

TEST_F(SheetTest, AMissingSheetIsLoggedOnceAndAddsNothing) {
    frames()->addSpriteFramesWithFile("plist/loading.plist");
    // Asked for twice on purpose: the second failure must not add another log line.
    frames()->addSpriteFramesWithFile("plist/loading.plist");
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
    EXPECT_EQ(logCount("sheet \"plist/loading.plist\""), 1);
    EXPECT_EQ(frames()->getSpriteFrameByName("res/common/img/black.png"), nullptr);
}

TEST_F(SheetTest, AFrameSwapKeepsTheSpritesLookAndAMissingFrameKeepsThePicture) {
    frames()->addSpriteFramesWithFile("sheet.plist");
    auto* s = eng::Sprite::createWithSpriteFrameName("res/test/red.png");
    // Each property gets a value other than its default, so a swap that reset one of them would
    // show.
    s->setFlippedX(true);
    s->setColor(eng::Color3B(1, 2, 3));
    s->setOpacity(90);
    s->setGrey(true);
    s->setBlendFunc({eng::blend::ONE, eng::blend::ONE});
    s->setSpriteFrame("res/test/trim.png");
    EXPECT_TRUE(s->isFrameDisplayed(frames()->getSpriteFrameByName("res/test/trim.png")));
    EXPECT_EQ(s->getContentSize(), eng::Size(64, 64));
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_EQ(s->getColor(), eng::Color3B(1, 2, 3));
    EXPECT_EQ(s->getOpacity(), 90);
    EXPECT_TRUE(s->isGrey());
    EXPECT_EQ(s->getBlendFunc(), (eng::BlendFunc{eng::blend::ONE, eng::blend::ONE}));

    // An unknown name leaves the current frame in place and logs one line.
    s->setSpriteFrame("res/test/none.png");
    EXPECT_TRUE(s->isFrameDisplayed(frames()->getSpriteFrameByName("res/test/trim.png")));
    EXPECT_EQ(logCount("frame \"res/test/none.png\""), 1);
}

TEST_F(SheetTest, AnEmptySpriteGivenAPictureShowsAllOfItAndAHandSetSizeStretches) {
    auto* s = eng::Sprite::create();
    EXPECT_EQ(s->getContentSize(), eng::Size(0, 0));
    s->setTexture("sheet.png");
    EXPECT_EQ(s->getContentSize(), eng::Size(128, 64));
    auto* other = eng::Sprite::create();
    other->setTexture(eng::TextureCache::getInstance()->addImage("sheet.png"));
    EXPECT_EQ(other->getTextureRect(), eng::Rect(0, 0, 128, 64));
    // The dialog mask: a frame given the window's size is stretched to it.
    frames()->addSpriteFramesWithFile("sheet.plist");
    auto* mask = eng::Sprite::createWithSpriteFrameName("res/test/red.png");
    mask->setContentSize(eng::Size(720, 1280));
    EXPECT_EQ(mask->getContentSize(), eng::Size(720, 1280));
    // The bounding box includes the node's scale, so its matching size shows that the scale stayed
    // at 1 and the content itself was stretched.
    EXPECT_EQ(mask->getBoundingBox().size, eng::Size(720, 1280));
}

TEST_F(SheetTest, AnimatePlaysEachFrameInTurnAndRestoresThePicture) {
    frames()->addSpriteFramesWithFile("sheet.plist");
    const char* names[] = {"res/test/red.png", "res/test/white.png", "res/test/panel.png"};
    std::vector<eng::SpriteFrame*> list;
    for (const char* n : names) list.push_back(frames()->getSpriteFrameByName(n));
    auto* anim = eng::Animation::createWithSpriteFrames(list, 0.1f, 2);
    anim->setRestoreOriginalFrame(true);
    // A frame that is not in the animation's list, so the restored picture at the end cannot be
    // mistaken for the last one played.
    auto* s = eng::Sprite::createWithSpriteFrameName("res/test/mask.png");
    scene()->addChild(s);
    s->runAction(eng::Animate::create(anim)->clone());  // copies run like the original
    // Frames of 0.1 s, two loops: frame k shows during [0.1k, 0.1(k+1)) of each loop.
    const struct {
        float at;
        int frame;
    } expected[] = {{0.05f, 0}, {0.15f, 1}, {0.25f, 2}, {0.35f, 0}, {0.55f, 2}};
    step();  // the action's first step (time 0)
    float t = 0.f;
    for (auto e : expected) {
        step(e.at - t);
        t = e.at;
        EXPECT_TRUE(s->isFrameDisplayed(list[e.frame])) << "at " << e.at;
    }
    // Runs well past the total of 2 * 0.3 = 0.6 s, so the action ends and puts the first picture
    // back.
    stepFrames(10, 0.1f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(s->isFrameDisplayed(frames()->getSpriteFrameByName("res/test/mask.png")));
}

// Draw calls per frame: consecutive pictures of one sheet are one batch whatever their number.
struct BatchCase {
    int sprites;
    bool labelBetween;
    bool additiveLast;
    unsigned drawCalls;
};
class Batching : public SheetTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(Batching, ConsecutiveSheetPicturesShareOneDrawCall) {
    const BatchCase c = GetParam();
    frames()->addSpriteFramesWithFile("sheet.plist");
    const char* names[] = {"res/test/red.png", "res/test/split.png", "res/test/trim.png",
                           "res/test/panel.png"};
    for (int i = 0; i < c.sprites; ++i) {
        auto* s = eng::Sprite::createWithSpriteFrameName(names[i % 4]);
        // Thirty to a row, 20 apart: the last of 500 sits at (390, 330), so all of them are on the
        // 720x1280 screen.
        s->setPosition(10.f + (i % 30) * 20.f, 10.f + (i / 30) * 20.f);
        s->setRotation(static_cast<float>(i));
        scene()->addChild(s);
        // With 500 sprites the label follows number 250 and has a texture of its own, which splits
        // the sheet's pictures into two runs.
        if (c.labelBetween && i == c.sprites / 2)
            scene()->addChild(eng::Label::createWithSystemFont("between", "Arial", 20));
    }
    if (c.additiveLast) {
        auto* s = eng::Sprite::createWithSpriteFrameName("res/test/red.png");
        // The texture is the same as before, but a different blend function cannot share a draw
        // call.
        s->setBlendFunc({eng::blend::ONE, eng::blend::ONE});
        scene()->addChild(s);
    }
    auto* r = eng::Renderer::getInstance();
    r->setScreen(720, 1280, eng::Rect(0, 0, 720, 1280), eng::Size(720, 1280));
    r->drawScene(scene());
    EXPECT_EQ(r->getDrawCalls(), c.drawCalls);
}

// Expected calls: one for a single run whatever its length, three for sheet, label, sheet, and two
// when the last sprite changes the blending. The differing frames and rotations must not add any.
INSTANTIATE_TEST_SUITE_P(Scenes, Batching,
                         ::testing::Values(BatchCase{1, false, false, 1}, BatchCase{500, false, false, 1},
                                           BatchCase{500, true, false, 3}, BatchCase{500, false, true, 2}));

}  // namespace
