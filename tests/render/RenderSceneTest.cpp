/*
 * Draws scenes through a real OpenGL ES 2 context and compares chosen pixels with colours worked
 * out by hand. The window, context and backend are made once per suite and shared through statics,
 * while the picture caches are emptied around each test. Most tests write and load their pictures,
 * add nodes to scene() and call draw(), which renders one frame and reads it back into pixels_;
 * at() and count() look only at that copy. The screen has the size of the design area, so one
 * design unit is one pixel and a probe point follows from a node's position and scale.
 */
#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "engine/render/GLBackend.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "tests/render/LeakSuppressions.h"
#include "tests/render/RenderFixture.h"

namespace {

using render_test::RenderFixture;

// Draws for real: an OpenGL ES 2 context on SDL's offscreen driver (Mesa), 720x1280 like the game.
class GLRenderTest : public RenderFixture {
public:
    // The order matters: the driver hint goes before the video subsystem starts, the attributes
    // before the window is created, and the backend is initialised last because it needs the
    // current context that SDL_GL_CreateContext leaves behind.
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window_ = SDL_CreateWindow("render test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        auto backend = std::make_unique<eng::GLBackend>();
        ASSERT_TRUE(backend->init());
        eng::Renderer::getInstance()->setBackend(std::move(backend));
        render_test::pinGraphicsLibraries();
    }
    // Undoes the setup backwards. GL objects can be deleted only while their context is current,
    // so the picture caches and the backend go before it. The null checks cover a setup that
    // stopped at an ASSERT before the window or context existed.
    static void TearDownTestSuite() {
        forgetPictures();
        eng::Renderer::getInstance()->setBackend(nullptr);
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

protected:
    static constexpr int kW = 720, kH = 1280;

    // Renders once and refills pixels_, four bytes a pixel. Changes made to nodes afterwards are
    // not seen by at() until the next call.
    void draw() {
        auto* r = eng::Renderer::getInstance();
        r->setScreen(kW, kH, eng::Rect(0, 0, kW, kH), eng::Size(kW, kH));
        // The same colour as kBackground, so a pixel that no node covers compares equal to it.
        r->drawScene(scene(), eng::Color4F(20 / 255.f, 20 / 255.f, 40 / 255.f, 1.f));
        int w = 0, h = 0;
        ASSERT_TRUE(r->readScreenPixels(pixels_, w, h));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    // The pixel at a design point (origin bottom-left).
    eng::Color4B at(int x, int y) const {
        // Rows are stored from the top while design y grows upwards: y = 1150 is row 1280 - 1 -
        // 1150 = 129. x must be within 0 to 719 and y within 0 to 1279.
        const uint8_t* p = &pixels_[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
        return eng::Color4B(p[0], p[1], p[2], 255);
    }
    // Pixels in a rectangle that match a test.
    int count(int x0, int y0, int x1, int y1, bool (*match)(eng::Color4B)) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(at(x, y)) ? 1 : 0;
        return n;
    }
    void save(const std::string& name) const {
        // Blending can leave alpha below 255 in the framebuffer, which would make the PNG
        // see-through. Only the copy is made opaque.
        std::vector<uint8_t> opaque = pixels_;
        for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
        eng::Image::savePNG(std::string(PLOMBARO_TEST_OUTPUT) + "/" + name, opaque.data(), kW, kH);
    }
    eng::Sprite* frameSprite(const char* name, float x, float y, float scale = 2.f) {
        auto* s = eng::Sprite::createWithSpriteFrameName(name);
        s->setPosition(x, y);
        s->setScale(scale);
        scene()->addChild(s);
        return s;
    }

    std::vector<uint8_t> pixels_;
    static SDL_Window* window_;
    static SDL_GLContext context_;
};
SDL_Window* GLRenderTest::window_ = nullptr;
SDL_GLContext GLRenderTest::context_ = nullptr;

::testing::AssertionResult near(eng::Color4B got, eng::Color4B want, int tol = 24) {
    // Distance without a sign, whichever value is larger. Alpha is not compared, so a test that
    // cares about it checks it separately.
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want (" << int(want.r)
           << "," << int(want.g) << "," << int(want.b) << ")";
}

const eng::Color4B kBackground(20, 20, 40, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255),
    kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255), kYellow(255, 255, 0, 255), kClipGreen(0, 200, 0, 255);

// A clip of the test sheet's mask (an opaque disc of radius 32 in a faint ring out to 60, at scale 4)
// over a green square.
eng::ClippingNode* clipAt(eng::Node* parent, float x, float y, float threshold, bool inverted,
                          float maskScale) {
    // The stencil stays centred on the clip's origin, and the content reaches from -100 to 100
    // around it. That is wider than the stencil at the scales used here, so a clip that does not
    // hold shows as green beyond the stencil's edge.
    auto* stencil = eng::Sprite::createWithSpriteFrameName("res/test/mask.png");
    stencil->setScale(maskScale);
    auto* clip = eng::ClippingNode::create(stencil);
    // The mask's alpha is 1 in the disc and 100 / 255, about 0.39, in the ring, so a threshold of
    // 0.5 keeps the disc alone. At 1 the whole square counts, its empty corners included.
    clip->setAlphaThreshold(threshold);
    clip->setInverted(inverted);
    clip->setPosition(x, y);
    auto* content = eng::LayerColor::create(kClipGreen, 200, 200);
    content->setPosition(-100, -100);
    clip->addChild(content);
    parent->addChild(clip);
    return clip;
}

TEST_F(GLRenderTest, SceneOfEveryNodeKindDrawsWhereItShould) {
    writeSheet();
    writeBitmapFont();
    writeParticles("fire.plist", -1.f);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");

    // Sheet pictures: plain, rotated in the sheet, trimmed, trimmed and flipped.
    frameSprite("res/test/red.png", 60, 1150);
    frameSprite("res/test/split.png", 200, 1150);
    // The kept square is centred 16 right of and 16 above the picture's centre. At scale 2 that
    // puts it around (392, 1182), and around (488, 1182) for the flipped picture at x = 520.
    frameSprite("res/test/trim.png", 360, 1150);
    frameSprite("res/test/trim.png", 520, 1150)->setFlippedX(true);
    // Tinted, grey with a grey child, additive over green.
    frameSprite("res/test/white.png", 60, 1000)->setColor(eng::Color3B(0, 0, 255));
    auto* grey = frameSprite("res/test/red.png", 200, 1000);
    grey->setGrey(true);
    auto* child = eng::Sprite::createWithSpriteFrameName("res/test/white.png");
    child->setColor(eng::Color3B(0, 255, 0));
    // In the parent's units, measured from its bottom-left corner: (56 - 16) * 2 = 80 right of the
    // parent's centre, so the child shows at (280, 1000).
    child->setPosition(56, 16);
    grey->addChild(child);
    auto* patch = eng::LayerColor::create(eng::Color4B(0, 128, 0, 255), 100, 100);
    patch->setPosition(370, 950);
    scene()->addChild(patch);
    frameSprite("res/test/red.png", 420, 1000)->setBlendFunc({eng::blend::ONE, eng::blend::ONE});
    // Nine-slice panel 200 x 100 and a button.
    auto* panel =
        eng::Scale9Sprite::createWithSpriteFrameName("res/test/panel.png", eng::Rect(10, 10, 10, 10));
    // Covers x 50 to 250. The left border keeps its 10 pixels and ends at 60; plain stretching by
    // 200 / 30 would carry it to about 117, over the white probe at x = 70.
    panel->setContentSize(eng::Size(200, 100));
    panel->setPosition(150, 820);
    scene()->addChild(panel);
    auto* button =
        eng::ui::Button::create("res/test/panel.png", "", "", eng::ui::Widget::TextureResType::PLIST);
    button->setScale(3.f);
    button->setPosition(eng::Vec2(450, 820));
    scene()->addChild(button);
    // Clips: alpha threshold 0.5, the same inverted, and the stencil's whole square (threshold 1).
    clipAt(scene(), 150, 600, 0.5f, false, 4.f);
    clipAt(scene(), 450, 600, 0.5f, true, 4.f);
    clipAt(scene(), 620, 600, 1.f, false, 2.f);
    // Labels: TrueType with an outline, and a bitmap font at twice its size.
    auto* ttf = eng::Label::createWithSystemFont("Plombaro", "fonts/arialbd.ttf", 48);
    ttf->setTextColor(kYellow);
    ttf->enableOutline(kRed, 3);
    ttf->setPosition(200, 400);
    scene()->addChild(ttf);
    auto* bm = eng::Label::createWithBMFont("digits.fnt", "AB");
    bm->setAnchorPoint(eng::Vec2(0, 0));
    bm->setScale(2.f);
    bm->setPosition(450, 380);
    scene()->addChild(bm);
    // Particles and a render texture (blue with a red bottom-left quarter).
    auto* fire = eng::ParticleSystemQuad::create("fire.plist");
    fire->setPosition(200, 200);
    scene()->addChild(fire);
    auto* rt = eng::RenderTexture::create(64, 64);
    rt->beginWithClear(0, 0, 1, 1);
    rt->drawNode(eng::LayerColor::create(kRed, 32, 32));
    rt->end();
    rt->setPosition(600, 200);
    scene()->addChild(rt);

    // Particles need time to appear before the frame is drawn. The ASSERT then makes sure that a
    // low pixel count further down is about drawing, not about emission.
    stepFrames(40);
    ASSERT_GT(fire->getParticleCount(), 5);
    draw();
    save("render_scene.png");

    EXPECT_TRUE(near(at(60, 1150), kRed));
    EXPECT_TRUE(near(at(180, 1150), kGreen)) << "left half of the rotated frame";
    EXPECT_TRUE(near(at(220, 1150), kBlue)) << "right half of the rotated frame";
    EXPECT_TRUE(near(at(392, 1182), kYellow)) << "trimmed square at its place in the untrimmed picture";
    EXPECT_TRUE(near(at(360, 1150), kBackground)) << "the trimmed-away middle stays empty";
    EXPECT_TRUE(near(at(488, 1182), kYellow)) << "flipped: the square moves to the left";
    EXPECT_TRUE(near(at(552, 1182), kBackground));

    EXPECT_TRUE(near(at(60, 1000), kBlue)) << "tint";
    // Grey follows brightness: red gives 0.299 * 255 = 76, and the child's green 0.587 * 255 =
    // 150.
    EXPECT_TRUE(near(at(200, 1000), eng::Color4B(76, 76, 76, 255), 6)) << "grey red";
    EXPECT_TRUE(near(at(280, 1000), eng::Color4B(150, 150, 150, 255), 6)) << "grey reaches the children";
    EXPECT_TRUE(near(at(420, 1000), eng::Color4B(255, 128, 0, 255), 6)) << "additive red over green";

    EXPECT_TRUE(near(at(150, 820), kWhite));
    EXPECT_TRUE(near(at(55, 820), kBlue)) << "left border keeps its 10 pixels";
    EXPECT_TRUE(near(at(70, 820), kWhite)) << "the border does not stretch";
    EXPECT_TRUE(near(at(150, 865), kBlue));
    EXPECT_TRUE(near(at(150, 850), kWhite));
    EXPECT_TRUE(near(at(415, 820), kBlue)) << "button picture";

    EXPECT_TRUE(near(at(150, 600), kClipGreen)) << "inside the opaque disc";
    EXPECT_TRUE(near(at(195, 600), kBackground)) << "the faint ring is under the threshold";
    EXPECT_TRUE(near(at(230, 600), kBackground)) << "outside the stencil";
    EXPECT_TRUE(near(at(450, 600), kBackground)) << "inverted: the disc is cut out";
    // 45 from the centre, so in the faint ring. Its alpha is under the threshold, which makes it
    // count as outside the stencil, and an inverted clip shows it.
    EXPECT_TRUE(near(at(495, 600), kClipGreen));
    EXPECT_TRUE(near(at(530, 600), kClipGreen));
    // About 40 from the clip's centre: beyond the ring, which ends at 30 at scale 2, yet inside
    // the square, which reaches 32 each way.
    EXPECT_TRUE(near(at(648, 628), kClipGreen)) << "threshold 1: the stencil's whole square";
    EXPECT_TRUE(near(at(680, 600), kBackground));

    auto yellow = [](eng::Color4B c) { return c.r > 200 && c.g > 200 && c.b < 80; };
    auto red = [](eng::Color4B c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    EXPECT_GT(count(60, 360, 340, 440, yellow), 400) << "TrueType fill";
    EXPECT_GT(count(60, 360, 340, 440, red), 200) << "TrueType outline";
    EXPECT_EQ(count(60, 450, 340, 500, yellow), 0) << "nothing above the label";
    EXPECT_TRUE(near(at(466, 408), eng::Color4B(255, 0, 255, 255))) << "bitmap A";
    // At scale 2, B starts (20 - 4) * 2 = 32 after A, at 482, and ends at 514. Without kerning it
    // would cover 490 to 522, and the probes at 486 and 520 would both fail.
    EXPECT_TRUE(near(at(486, 408), eng::Color4B(0, 255, 255, 255))) << "bitmap B, kerned 4 to the left";
    EXPECT_TRUE(near(at(520, 408), kBackground));

    EXPECT_GT(count(150, 150, 250, 250, red), 300) << "particles";
    EXPECT_TRUE(near(at(584, 184), kRed)) << "render texture, bottom-left quarter";
    EXPECT_TRUE(near(at(616, 216), kBlue));

    // The render texture's own pixels, and its PNG.
    eng::Image* image = rt->newImage();
    ASSERT_EQ(image->getWidth(), 64);
    EXPECT_TRUE(near(eng::Color4B(image->getData()[0], image->getData()[1], image->getData()[2], 255), kBlue))
        << "top row first";
    // Row 63 is the last of 64, so this pixel lies in the red quarter. An image stored bottom row
    // first would swap it with the blue one above.
    const uint8_t* bottomLeft = image->getData() + static_cast<size_t>(63) * 64 * 4;
    EXPECT_TRUE(near(eng::Color4B(bottomLeft[0], bottomLeft[1], bottomLeft[2], 255), kRed));
    ASSERT_TRUE(rt->saveToFile("capture.png"));
    eng::Image saved;
    ASSERT_TRUE(saved.initWithImageFile(writablePath() + "capture.png"));
    EXPECT_EQ(saved.getWidth(), 64);
}

// The layer's position and rotation must leave no trace: the image is 64 x 32 times the scale of
// 2. The upright box around the turned layer would be about 71 wide, or 143 at that scale.
TEST_F(GLRenderTest, CaptureNodeTakesTheNodeInItsOwnSpace) {
    auto* layer = eng::LayerColor::create(kRed, 64, 32);
    auto* corner = eng::LayerColor::create(kBlue, 8, 8);  // at the layer's top-right corner
    corner->setPosition(56, 24);
    layer->addChild(corner);
    layer->setPosition(500, 500);
    layer->setRotation(30.f);
    scene()->addChild(layer);
    eng::Image* image = eng::RenderTexture::captureNode(layer, 2.f);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 128);
    ASSERT_EQ(image->getHeight(), 64);
    auto px = [&](int x, int yTop) {
        const uint8_t* p = image->getData() + (static_cast<size_t>(yTop) * 128 + x) * 4;
        return eng::Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(near(px(2, 62), kRed));
    EXPECT_TRUE(near(px(64, 32), kRed));
    EXPECT_TRUE(near(px(124, 2), kBlue)) << "top-right stays top-right";
    EXPECT_TRUE(near(px(100, 2), kRed));
    EXPECT_EQ(px(64, 32).a, 255);
}

TEST_F(GLRenderTest, ShapesDrawWhereTheyAreTintedByTheirNode) {
    auto* shapes = eng::DrawNode::create();
    shapes->drawDot(eng::Vec2(100, 100), 20, eng::Color4F(1, 1, 1, 1));
    shapes->drawSegment(eng::Vec2(200, 100), eng::Vec2(300, 100), 5, eng::Color4F(0, 1, 0, 1));
    const eng::Vec2 tri[] = {{400, 60}, {520, 60}, {460, 160}};
    shapes->drawPolygon(tri, 3, eng::Color4F(1, 0, 0, 1), 4, eng::Color4F(0, 0, 1, 1));
    shapes->drawSolidRect(eng::Vec2(600, 60), eng::Vec2(700, 140), eng::Color4F(1, 1, 1, 0.5f));
    scene()->addChild(shapes);
    auto* tinted = eng::DrawNode::create();
    tinted->drawSolidRect(eng::Vec2(0, 300), eng::Vec2(100, 400), eng::Color4F(1, 1, 1, 1));
    // Set after the rectangle was added, so the tint has to reach shapes the node already holds.
    tinted->setColor(eng::Color3B(255, 0, 0));
    scene()->addChild(tinted);
    draw();
    EXPECT_TRUE(near(at(100, 100), kWhite));
    EXPECT_TRUE(near(at(125, 100), kBackground));
    EXPECT_TRUE(near(at(250, 100), kGreen));
    EXPECT_TRUE(near(at(250, 110), kBackground));
    EXPECT_TRUE(near(at(460, 100), kRed)) << "polygon fill";
    EXPECT_TRUE(near(at(460, 60), kBlue)) << "polygon border";
    // Half of 255 plus half of the background: 127.5 + 10 = 137.5 for red and green, 127.5 + 20 =
    // 147.5 for blue.
    EXPECT_TRUE(near(at(650, 100), eng::Color4B(137, 137, 147, 255), 4)) << "half-transparent white";
    EXPECT_TRUE(near(at(50, 350), kRed)) << "the node's colour tints its shapes";
}

struct BlendCase {
    eng::BlendFunc blend;
    eng::Color4B expected;
};
// GoogleTest runs this as a suite of its own, so the window, context and backend are made anew for
// it.
class BlendModes : public GLRenderTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendModes, CombineAHalfTransparentWhiteWithTheSurface) {
    // A 50% white picture (kept premultiplied) over a (100, 0, 0) surface.
    std::vector<uint8_t> half(16 * 16 * 4, 128);
    auto* tex = new eng::Texture2D();
    ASSERT_TRUE(tex->initWithData(half.data(), 16, 16, true));
    tex->autorelease();
    scene()->addChild(eng::LayerColor::create(eng::Color4B(100, 0, 0, 255), kW, kH));
    auto* s = eng::Sprite::createWithTexture(tex);
    s->setScale(10.f);
    s->setPosition(360, 640);
    s->setBlendFunc(GetParam().blend);
    scene()->addChild(s);
    draw();
    EXPECT_TRUE(near(at(360, 640), GetParam().expected, 3));
}

// The source is 128 in each channel with alpha 128 / 255, about 0.5, and the surface's red is 100.
// Red becomes 128 + 50 = 178 premultiplied, 128 + 100 = 228 with ONE, ONE, 64 + 100 = 164 additive
// and 64 + 50 = 114 non-premultiplied. Green and blue get the source's share alone, 128 or 64.
INSTANTIATE_TEST_SUITE_P(
    Blends, BlendModes,
    ::testing::Values(BlendCase{eng::BlendFunc::ALPHA_PREMULTIPLIED, {178, 128, 128, 255}},
                      BlendCase{{eng::blend::ONE, eng::blend::ONE}, {228, 128, 128, 255}},
                      BlendCase{eng::BlendFunc::ADDITIVE, {164, 64, 64, 255}},
                      BlendCase{eng::BlendFunc::ALPHA_NON_PREMULTIPLIED, {114, 64, 64, 255}}));

TEST_F(GLRenderTest, NestedClipsShowOnlyWhereBothStencilsAgree) {
    writeSheet();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    // Outer clip: the left half of the screen; inner: a disc (radius 32) centred on the edge.
    auto* half = eng::LayerColor::create(kWhite, 360, 1280);
    auto* outer = eng::ClippingNode::create(half);
    scene()->addChild(outer);
    // The disc covers x 328 to 392 and its content 260 to 460, so there is green to hold back at
    // both background probes: the outer clip alone hides it at 380, the inner one alone at 300.
    auto* inner = clipAt(outer, 360, 640, 0.5f, false, 4.f);
    (void)inner;
    draw();
    EXPECT_TRUE(near(at(340, 640), kClipGreen));
    EXPECT_TRUE(near(at(380, 640), kBackground)) << "inside the disc but outside the outer clip";
    EXPECT_TRUE(near(at(300, 640), kBackground)) << "inside the outer clip but outside the disc";
}

}  // namespace
