// The stand-in rewarded ad as the player sees it over the game, drawn for real on an offscreen GL
// surface; the picture is left in the test output.
#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "engine/platform/Director.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "host/services/AdService.h"
#include "host/services/DesktopServices.h"
#include "sdk/AdsDelegate.h"
#include "tests/support/GlSurface.h"

// Mesa's software driver keeps a few start-up allocations until the process ends; they are the
// driver's, not the game's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}

namespace {

class StandInAdShot : public HostFixture {};

TEST_F(StandInAdShot, CoversTheGameWithTheAdAndItsCountdown) {
    ENG_TEST_REQUIRE_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    eng_test::drawScenesOnSurface();
    // A bright green "game" under the ad, so the cover shows.
    scene()->addChild(eng::LayerColor::create(eng::Color4B(40, 220, 60, 255), 720.f, 1280.f));

    config().reward.seconds = 5.f;
    AdsDelegate::getInstance()->loadRewardAds();
    advance(0.2f);
    int results = 0;
    AdsDelegate::getInstance()->showRewardAds([&](int, const std::string&) { ++results; });
    advance(1.f);
    ASSERT_TRUE(services().ads().isShowing());

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 1280);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/standin_rewarded_ad.png";
    EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;

    auto pixel = [&](int x, int yFromTop) { return &rgba[(size_t(yFromTop) * w + x) * 4]; };
    const uint8_t* cover = pixel(20, 20);
    const uint8_t* card = pixel(100, 640);
    EXPECT_LT(int(cover[1]), 80) << "the game is covered";
    EXPECT_GT(int(card[0]), 200) << "the ad card is drawn";
    EXPECT_GT(int(card[1]), 150);

    advance(5.f);
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(services().ads().isShowing());
}

}  // namespace
