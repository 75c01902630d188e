#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/play/PlayFixture.h"
#include "tests/support/GlSurface.h"
#include "ui/base/SpriteText.h"
#include "ui/game/TopView.h"

// The top bar drawn for real over the play background, its score half counted up with the first
// star flying into its slot; the picture is left in the test output.
namespace {

class TopBarShot : public PlayFixture {};

TEST_F(TopBarShot, MidCountWithAStarOnItsWay) {
    if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    eng_test::drawScenesOnSurface();
    // Pictures loaded before the surface opened live on no GPU: load them again on it.
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    for (const char* sheet :
         {"res/game/plist/shooter.plist", "res/game/plist/top.plist", "res/game/plist/game.plist"})
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    level_ = LevelData();
    level_.stages = {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}};
    GameData::getInstance()->setLevelData(&level_);
    eng::Node* screen = eng::Node::create();
    screen->setPosition(360.f, 640.f);
    scene()->addChild(screen);
    eng::Sprite* bg = eng::Sprite::create("res/common/img/gamebg1.jpg");
    ASSERT_NE(bg, nullptr);
    screen->addChild(bg);
    TopView* bar = TopView::create();
    screen->addChild(bar, 1);
    bar->setLoongAllNum(0);
    bar->setRetainNum(37);
    bar->show();
    stepFrames(31);
    bar->setCurScore(1100);  // counted up by frame 15, the first star earned on its last tick
    stepFrames(45);          // the star has popped up and starts its flight
    bar->addScore(900);      // more score comes in while it flies
    stepFrames(10);
    EXPECT_GT(bar->getShownScore(), 1100);
    EXPECT_LT(bar->getShownScore(), 2000);
    EXPECT_TRUE(bar->getInterval1()->isVisible());

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/play_top_bar_mid_count.png";
    EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
    // The bar's panel is drawn across the top: purple, not the sky behind it.
    const uint8_t* panel = &rgba[(size_t(40) * w + 600) * 4];
    EXPECT_GT(panel[2], panel[1] + 40) << "panel";
}

}  // namespace
