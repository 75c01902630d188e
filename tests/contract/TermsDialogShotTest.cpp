#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/MissRecorder.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlSurface.h"

using eng::LayoutLoader;
using eng::Node;

namespace {

class TermsDialogShot : public eng_test::EngineFixture {};

// The terms dialog as start-up shows it: over the loading screen's background and the dialog mask,
// centred, before any sheet is loaded. Its buttons must be where a thumb finds them, inside the
// screen, with the accept button green and the refuse button red. The picture is left in the test
// output.
TEST_F(TermsDialogShot, ShowsItsTextAndButtonsInsideTheScreen) {
    ENG_TEST_REQUIRE_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    eng::MissRecorder::getInstance()->clear();
    eng::FileUtils::getInstance()->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/720p/");
    eng_test::drawScenesOnSurface();
    eng::Sprite* bg = eng::Sprite::create("res/loading/img/loading_bg.jpg");
    ASSERT_NE(bg, nullptr);
    bg->setPosition(360.f, 640.f);
    scene()->addChild(bg);
    scene()->addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 180)));
    Node* dialog = LayoutLoader::createNode(std::string("res/dialog/yinsi/ui/yinsiDialog.csb"));
    dialog->setPosition(360.f, 640.f);
    scene()->addChild(dialog);
    auto* txt = dynamic_cast<eng::ui::Text*>(dialog->getChildByName("root")->getChildByName("txt"));
    ASSERT_NE(txt, nullptr);
    txt->setString("Please read and accept the terms of service and the privacy policy.");
    stepFrames(2);

    for (Node* child : dialog->getChildByName("root")->getChildren()) {
        const eng::Rect box = child->getBoundingBox();
        EXPECT_TRUE(box.getMinX() + 360.f >= 0.f && box.getMaxX() + 360.f <= 720.f &&
                    box.getMinY() + 640.f >= 0.f && box.getMaxY() + 640.f <= 1280.f)
            << child->getName() << " leaves the screen";
    }

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 1280);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/terms_dialog.png";
    EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;

    // Sampled from the top, at the design positions of the layout: a bright panel, the accept
    // button's green, the refuse button's red, the dimmed background outside the panel.
    auto pixel = [&](float x, float y) { return &rgba[(size_t(640.f - y) * w + size_t(360.f + x)) * 4]; };
    const uint8_t* accept = pixel(140.f - 80.f, -270.f);
    const uint8_t* refuse = pixel(-140.f + 80.f, -270.f);
    const uint8_t* panel = pixel(-250.f, 200.f);
    const uint8_t* outside = pixel(-345.f, 500.f);
    EXPECT_GT(accept[1], accept[0] + 40) << "accept";
    EXPECT_GT(refuse[0], refuse[1] + 40) << "refuse";
    EXPECT_GT(panel[0], 200) << "panel";
    EXPECT_LT(outside[0] + outside[1] + outside[2], 3 * 100) << "mask";
    EXPECT_TRUE(eng::MissRecorder::getInstance()->getMisses().empty());
}

}  // namespace
