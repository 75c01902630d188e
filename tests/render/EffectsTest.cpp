#include "engine/platform/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/render/RenderFixture.h"

namespace {

using render_test::RenderFixture;
using PS = eng::ParticleSystemQuad;

class EffectsTest : public RenderFixture {};

TEST_F(EffectsTest, AFiniteEmitterRemovesItselfOnceItsLastParticleDies) {
    writeParticles("burst.plist", 0.5f);
    auto* ps = PS::create("burst.plist");
    ps->setAutoRemoveOnFinish(true);
    scene()->addChild(ps);
    stepFrames(20);
    EXPECT_TRUE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0);
    ps->retain();    // to look at it after it left
    stepFrames(15);  // past the 0.5 s run: no new particles, the live ones still fly
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParent(), scene());
    stepFrames(130);  // every particle lives 2 s
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(ps->getParent(), nullptr);
    ps->release();
}

TEST_F(EffectsTest, StopLetsParticlesDieAndResetStartsOver) {
    writeParticles("loop.plist", -1.f);
    auto* ps = PS::create("loop.plist");
    scene()->addChild(ps);
    stepFrames(30);
    const int live = ps->getParticleCount();
    ASSERT_GT(live, 0);
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    stepFrames(30);
    EXPECT_LE(ps->getParticleCount(), live) << "no new particles once stopped";
    stepFrames(120);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(ps->getParent(), scene()) << "auto-remove is off by default";
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    stepFrames(10);
    EXPECT_GT(ps->getParticleCount(), 0);
}

TEST_F(EffectsTest, EmitterFileFieldsAndSettersTakeEffect) {
    writeParticles("loop.plist", -1.f);
    auto* ps = PS::create("loop.plist");
    EXPECT_EQ(ps->getTotalParticles(), 60);
    EXPECT_FLOAT_EQ(ps->getLife(), 2.f);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 30.f);  // particles / life when the file gives no rate
    EXPECT_EQ(ps->getStartColor(), eng::Color4F(1, 0, 0, 1));
    EXPECT_EQ(ps->getBlendFunc(), eng::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    ps->setPositionType(PS::PositionType::GROUPED);
    ps->setStartColor(eng::Color4F(0, 0, 1, 1));
    EXPECT_EQ(ps->getPositionType(), PS::PositionType::GROUPED);
    EXPECT_EQ(ps->getStartColor(), eng::Color4F(0, 0, 1, 1));
    writeSheet();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    ps->setDisplayFrame(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("res/test/red.png"));
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 128);
}

// A file asking for two billion particles at a trillion a second gets a bounded emitter that
// fills its places in a frame and goes on, instead of emitting until memory runs out.
TEST_F(EffectsTest, AnAbsurdRateAndCountAreBounded) {
    writeText("flood.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>maxParticles</key><real>2e9</real><key>emissionRate</key><real>1e12</real>"
              "<key>duration</key><real>-1</real><key>particleLifespan</key><real>1</real>"
              "<key>emitterType</key><real>1e30</real><key>blendFuncSource</key><real>-1e20</real>"
              "</dict></plist>\n");
    auto* ps = PS::create("flood.plist");
    ASSERT_NE(ps, nullptr);
    scene()->addChild(ps);
    EXPECT_EQ(ps->getTotalParticles(), 10000);
    EXPECT_EQ(logCount("particles asked for"), 1);
    stepFrames(3);
    EXPECT_EQ(ps->getParticleCount(), 10000);
}

// Numbers no cast can hold: a position type of 1e30 and an infinite start colour whose variance
// makes it NaN. The emitter keeps its default place and draws such a particle black and clear.
TEST_F(EffectsTest, HugeAndNaNFileNumbersAreClampedBeforeTheyAreCast) {
    writeText("wild.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>maxParticles</key><real>20</real><key>duration</key><real>-1</real>"
              "<key>particleLifespan</key><real>1</real><key>positionType</key><real>1e30</real>"
              "<key>startColorRed</key><real>inf</real><key>startColorVarianceRed</key><real>inf</real>"
              "<key>startColorAlpha</key><real>-inf</real><key>startColorVarianceAlpha</key><real>inf</real>"
              "<key>startParticleSize</key><real>8</real></dict></plist>\n");
    auto* ps = PS::create("wild.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getPositionType(), PS::PositionType::FREE);
    scene()->addChild(ps);
    stepFrames(10);
    ASSERT_GT(ps->getParticleCount(), 0);
    auto* renderer = eng::Renderer::getInstance();
    renderer->beginFrame(eng::Color4F(0.f, 0.f, 0.f, 1.f));
    scene()->visit(renderer, eng::AffineTransform::IDENTITY, 0);
    renderer->endFrame();
}

// Character codes outside Unicode (negative, huge, not a number) name no glyph: their lines are
// skipped, the rest of the font stands.
TEST(BitmapFontFile, CodesOutsideUnicodeAreSkipped) {
    eng::BMFontConfiguration font;
    ASSERT_TRUE(
        font.parse("common lineHeight=28 base=24\npage id=0 file=\"f.png\"\n"
                   "char id=65 x=0 y=0 width=16 height=24 xadvance=20\n"
                   "char id=-1 x=0 y=0 width=16 height=24 xadvance=20\n"
                   "char id=1e30 x=0 y=0 width=16 height=24 xadvance=20\n"
                   "char id=nan x=0 y=0 width=16 height=24 xadvance=20\n"
                   "char id=1114112 x=0 y=0 width=16 height=24 xadvance=20\n"
                   "kerning first=65 second=-7 amount=-4\nkerning first=65 second=65 amount=-2\n",
                   "f.fnt"));
    EXPECT_EQ(font.glyphs.size(), 1u);
    EXPECT_NE(font.glyph(65), nullptr);
    EXPECT_EQ(font.kerning.size(), 1u);
    EXPECT_FLOAT_EQ(font.kerningBetween(65, 65), -2.f);
}

TEST_F(EffectsTest, AMissingParticleFileStillGivesAnEmitter) {
    auto* ps = PS::create("particle/none.plist");
    ASSERT_NE(ps, nullptr);
    scene()->addChild(ps);
    stepFrames(5);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(logCount("particle/none.plist"), 2);  // the file layer's line and the emitter's
}

TEST_F(EffectsTest, AnEmitterWithItsOwnStreamLeavesTheGamesDrawsAlone) {
    writeParticles("loop.plist", -1.f);
    for (bool own : {false, true}) {
        eng::Random::seed(5);
        const int untouched = eng::random_int(0, 1 << 30);
        eng::Random::seed(5);
        auto* ps = PS::create("loop.plist");
        if (own) ps->setOwnRandomSeed(9);
        scene()->addChild(ps);
        stepFrames(10);
        ASSERT_GT(ps->getParticleCount(), 0);
        EXPECT_EQ(eng::random_int(0, 1 << 30) == untouched, own);
        ps->removeFromParent();
    }
}

TEST_F(EffectsTest, MotionStreakKeepsPointsAsItMovesAndForgetsThemAfterTheFade) {
    auto* streak = eng::MotionStreak::create(0.3f, 1.f, 66.f, eng::Color3B(255, 180, 30), nullptr);
    scene()->addChild(streak);
    for (int i = 0; i < 10; ++i) {
        streak->setPosition(100.f + i * 10.f, 200.f);
        step();
    }
    EXPECT_EQ(streak->getPointCount(), 10u);
    streak->setPosition(100.f + 9 * 10.f + 0.5f, 200.f);  // under the minimum segment
    step();
    EXPECT_EQ(streak->getPointCount(), 10u);
    stepFrames(30);  // standing still: the old points fade out, one point stays where it stands
    EXPECT_LE(streak->getPointCount(), 1u);
    // Drawn as a ribbon: one draw call.
    for (int i = 0; i < 5; ++i) {
        streak->setPosition(300.f, 200.f + i * 20.f);
        step();
    }
    auto* r = eng::Renderer::getInstance();
    r->setScreen(720, 1280, eng::Rect(0, 0, 720, 1280), eng::Size(720, 1280));
    r->drawScene(scene());
    EXPECT_EQ(r->getDrawCalls(), 1u);
}

}  // namespace
