/*
 * Builds the loading screen from its layout files, runs its two animations for 45 frames and
 * checks the result both as state and as pixels. The logo and light nodes are children of the
 * view, and each runs a timeline loaded from its own file. The frame is then read back into one
 * RGBA buffer, which is saved as a PNG and sampled for colours. The miss recorder is cleared first
 * and must still be empty at the end.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/MissRecorder.h"
#include "engine/layout/LayoutLoader.h"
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
#include "tests/support/GlSurface.h"

using eng::LayoutLoader;
using eng::Node;

namespace {

class LoadingScreen : public eng_test::EngineFixture {};

// The loading screen as the game shows it: the layout centred, its bar at 60 %, the logo popped in
// by its "join" animation and the light sweeping over it. The picture is left in the test output.
TEST_F(LoadingScreen, ShowsItsPicturesAndText) {
    ENG_TEST_REQUIRE_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    eng::MissRecorder::getInstance()->clear();
    // The layout names below are relative, so the search path has to be in place before the first
    // load.
    eng::FileUtils::getInstance()->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/720p/");
    eng_test::drawScenesOnSurface();

    Node* view = LayoutLoader::createNode(std::string("res/loading/ui/LoadingView.csb"));
    // Half of the 720 x 1280 surface asserted further down.
    view->setPosition(360.f, 640.f);
    scene()->addChild(view);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/loading.plist");
    Node* bar = view->getChildByName("bar_node");
    ASSERT_NE(bar, nullptr);
    bar->setVisible(true);
    auto* loading = dynamic_cast<eng::ui::LoadingBar*>(bar->getChildByName("loading_bar"));
    auto* per = dynamic_cast<eng::ui::TextBMFont*>(bar->getChildByName("per"));
    // The casts give null for a missing child as well as for one of another type, so this covers
    // both.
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
    // The lambda holds events and join by reference, so both must outlive the stepping below.
    // Switching to the looping "wait" here keeps the logo animating after "join".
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
    // Alpha is every fourth byte from index 3; setting it to 255 makes the saved picture opaque
    // whatever the surface held.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/loading_screen.png";
    EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;

    // Rows from the top: the bar's filled part is green, its empty part dark; the sky is blue.
    auto pixel = [&](int x, int yFromTop) { return &rgba[(size_t(yFromTop) * w + x) * 4]; };
    const uint8_t* filled = pixel(200, 640 + 420);
    const uint8_t* empty = pixel(560, 640 + 420);
    const uint8_t* sky = pixel(40, 40);
    // The bytes promote to int before the addition, so the margin of 40 cannot wrap at 255.
    EXPECT_GT(filled[1], filled[0] + 40) << "bar fill";
    EXPECT_LT(int(empty[1]), int(filled[1]) - 40) << "bar background";
    EXPECT_GT(sky[2], sky[0] + 40) << "background";
    std::set<uint32_t> colours;
    // Samples every 97th pixel, about 9,500 of 921,600. As 720 is not a multiple of 97, the
    // sampled columns shift from row to row.
    for (size_t i = 0; i < rgba.size(); i += 4 * 97)
        colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

}  // namespace
