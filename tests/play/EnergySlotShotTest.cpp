#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "tests/play/PlayFixture.h"
#include "tests/support/GlSurface.h"
#include "ui/game/PowerSlotView.h"

// The energy slot drawn for real beside the shooter, half filled; the picture is left in the test
// output.
namespace {

class EnergySlotShot : public PlayFixture {};

TEST_F(EnergySlotShot, HalfFilledBesideTheShooter) {
    if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    eng_test::drawScenesOnSurface();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    for (const char* sheet : {"res/game/plist/ball.plist", "res/game/plist/game.plist",
                              "res/game/plist/shooter.plist", "res/game/plist/energycontainer.plist"})
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    GameData::getInstance()->setEnergyNeedLevelId(1);
    startLevel({{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3}, {2, 3, 4, 1, 2, 3, 4, 1, 2, 3}}, 20);
    board_->setPosition(360.f, 0.f);
    PowerSlotView* slot = board_->getPowerSlotView();
    ASSERT_TRUE(slot->hasSwallow(60.f));
    slot->addArrivedCharge(60.f);
    stepFrames(60);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/play_energy_slot.png";
    EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
}

}  // namespace
