#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/layout/LayoutLoader.h"
#include "engine/layout/MissRecorder.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextBMFont.h"
#include "tests/support/EngineFixture.h"

using eng::LayoutLoader;
using eng::Node;

namespace {

// A hidden 720x1280 window with an OpenGL ES 2 surface on SDL's offscreen driver (Mesa), so the
// scene is really drawn and can be read back. It lives as long as the test program: closing it
// unloads the GL driver, whose own start-up allocations the leak checker then reports as ours.
bool openSurface() {
    static bool opened = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_Window* window =
            SDL_CreateWindow("layout", 0, 0, 720, 1280, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        return window && SDL_GL_CreateContext(window) != nullptr;
    }();
    if (!opened) return false;
    auto backend = std::make_unique<eng::GLBackend>();
    if (!backend->init()) return false;
    eng::Renderer::getInstance()->setBackend(std::move(backend));
    return true;
}

// Pictures made on the surface go before the renderer forgets it.
struct SurfaceUser {
    ~SurfaceUser() {
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::Renderer::getInstance()->setBackend(nullptr);
    }
};

class LoadingScreen : public eng_test::EngineFixture {};

// The loading screen as the game shows it: the layout centred, its bar at 60 %, the logo popped in
// by its "join" animation and the light sweeping over it. The picture is left in the test output.
TEST_F(LoadingScreen, ShowsItsPicturesAndText) {
    if (!openSurface()) GTEST_SKIP() << "no OpenGL ES surface here: " << SDL_GetError();
    SurfaceUser user;
    eng::MissRecorder::getInstance()->clear();
    eng::FileUtils::getInstance()->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/720p/");
    auto* director = eng::Director::getInstance();
    director->setSceneRenderer([director](eng::Scene* s) {
        const eng::Size frame = director->getFrameSize();
        eng::Renderer::getInstance()->setScreen(int(frame.width), int(frame.height),
                                                director->getViewportRect(), director->getWinSize());
        eng::Renderer::getInstance()->drawScene(s);
    });

    Node* view = LayoutLoader::createNode(std::string("res/loading/ui/LoadingView.csb"));
    view->setPosition(360.f, 640.f);
    scene()->addChild(view);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/loading.plist");
    Node* bar = view->getChildByName("bar_node");
    ASSERT_NE(bar, nullptr);
    bar->setVisible(true);
    auto* loading = dynamic_cast<eng::ui::LoadingBar*>(bar->getChildByName("loading_bar"));
    auto* per = dynamic_cast<eng::ui::TextBMFont*>(bar->getChildByName("per"));
    ASSERT_TRUE(loading && per);
    loading->setPercent(60.f);
    per->setString("60%");

    Node* logo = LayoutLoader::createNode(std::string("res/game/ui/Animation/anim05_Logo.csb"));
    logo->setPositionY(252.f);
    view->addChild(logo);
    eng::Timeline* join = LayoutLoader::createTimeline(std::string("res/game/ui/Animation/anim05_Logo.csb"));
    ASSERT_NE(join, nullptr);
    logo->runAction(join);
    std::vector<std::string> events;
    join->setFrameEventCallFunc([&](const std::string& e) {
        events.push_back(e);
        if (e == "join") join->play("wait", true);
    });
    join->play("join", false);
    Node* light = LayoutLoader::createNode(std::string("res/game/ui/Animation/anim74_LogoLight.csb"));
    light->setPositionY(252.f);
    view->addChild(light);
    eng::Timeline* sweep =
        LayoutLoader::createTimeline(std::string("res/game/ui/Animation/anim74_LogoLight.csb"));
    light->runAction(sweep);
    sweep->gotoFrameAndPlay(0, true);

    stepFrames(45);
    EXPECT_EQ(events, std::vector<std::string>{"join"});
    EXPECT_EQ(join->getCurrentFrame(), 46);  // "wait" starts at 41 and has run 5 frames

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 1280);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/loading_screen.png";
    EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;

    // Rows from the top: the bar's filled part is green, its empty part dark; the sky is blue.
    auto pixel = [&](int x, int yFromTop) { return &rgba[(size_t(yFromTop) * w + x) * 4]; };
    const uint8_t* filled = pixel(200, 640 + 420);
    const uint8_t* empty = pixel(560, 640 + 420);
    const uint8_t* sky = pixel(40, 40);
    EXPECT_GT(filled[1], filled[0] + 40) << "bar fill";
    EXPECT_LT(int(empty[1]), int(filled[1]) - 40) << "bar background";
    EXPECT_GT(sky[2], sky[0] + 40) << "background";
    std::set<uint32_t> colours;
    for (size_t i = 0; i < rgba.size(); i += 4 * 97)
        colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

}  // namespace
