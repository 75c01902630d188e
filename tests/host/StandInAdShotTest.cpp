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

// Mesa's software driver keeps a few start-up allocations until the process ends; they are the
// driver's, not the game's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}

namespace {

// One hidden window for the whole program: closing it unloads the GL driver, whose start-up
// allocations a leak checker would then report.
bool openSurface() {
    static bool opened = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_Window* window = SDL_CreateWindow("ad", 0, 0, 720, 1280, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        return window && SDL_GL_CreateContext(window) != nullptr;
    }();
    if (!opened) return false;
    auto backend = std::make_unique<eng::GLBackend>();
    if (!backend->init()) return false;
    eng::Renderer::getInstance()->setBackend(std::move(backend));
    return true;
}

struct SurfaceUser {
    ~SurfaceUser() {
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::Renderer::getInstance()->setBackend(nullptr);
    }
};

class StandInAdShot : public HostFixture {};

TEST_F(StandInAdShot, CoversTheGameWithTheAdAndItsCountdown) {
    if (!openSurface()) GTEST_SKIP() << "no OpenGL ES surface here: " << SDL_GetError();
    SurfaceUser user;
    auto* director = eng::Director::getInstance();
    director->setSceneRenderer([director](eng::Scene* s) {
        const eng::Size frame = director->getFrameSize();
        eng::Renderer::getInstance()->setScreen(int(frame.width), int(frame.height),
                                                director->getViewportRect(), director->getWinSize());
        eng::Renderer::getInstance()->drawScene(s);
    });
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
