/*
 * Launches the game in process, opens a dialog or the wait screen over it, steps frames and writes
 * the renderer's pixels to PNG files in the test output. Each test opens the GL surface and turns
 * on scene drawing before the launch, so that the frames it later reads back have been drawn. The
 * pictures are for the eye. The automatic checks look at recorded misses, the world positions of
 * sprites, the alpha of the card images and a dot's change of scale.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "WaitView.h"
#include "data/LevelData.h"
#include "data/LocalDay.h"
#include "engine/base/MissRecorder.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/GlSurface.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/CourseDialog.h"
#include "ui/dialog/GameFailDialogN.h"
#include "ui/dialog/NextHelpDialog.h"
#include "ui/dialog/NextLevelDialog.h"
#include "ui/dialog/NextShopDialog.h"
#include "ui/dialog/NormalGameOverDialog.h"
#include "ui/dialog/PauseDialog.h"
#include "ui/dialog/QuitDialog.h"
#include "ui/dialog/ReviveDialog.h"
#include "ui/dialog/restartDialog.h"
#include "ui/game/TopView.h"

namespace {

// The dialog is given as a function, not as a ready object: it is built only when its turn in the
// loop comes, and the function can fill in the game data first.
struct Shot {
    const char* file;
    std::function<BaseDialog*()> make;
    int frames;  // long enough for the dialog's own entrance
};

// Each level dialog drawn for real over the home screen and left in the test output as a picture:
// the dialogs must be looked at, and a drawn dialog must not ask for anything the tree lacks.
class DialogShots : public FlowFixture {};

TEST_F(DialogShots, EveryLevelDialogIsDrawnWithoutAMiss) {
    if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    eng_test::drawScenesOnSurface();
    launch("32300000000000000000000");
    // Static, so the address given to setLevelData stays valid after the test body returns, while
    // TearDown still steps the game. It is also why the lambda can use level without capturing it.
    static LevelData level;
    level.id = 24;
    level.stages = {{0, 1, 0}, {1000, 1, 10}, {2000, 1, 10}, {3000, 1, 20}};
    GameData* data = GameData::getInstance(false);
    data->setPropLightBallExpireTime(static_cast<int>(gameNow()) + 125);
    const std::vector<Shot> shots = {
        {"level_start.png", [] { return NextLevelDialog::create(24, 0, 0); }, 90},
        {"level_help.png", [] { return NextHelpDialog::create(); }, 40},
        {"booster_shop.png", [] { return NextShopDialog::create(107); }, 40},
        {"level_win.png",
         [data] {
             // The create call takes no arguments, so level, level data and score must be in
             // GameData before it. The score of 2500 passes the stages at 1000 and 2000 but not
             // the one at 3000.
             data->setCurLevelId(24);
             data->setLevelData(&level);
             data->setCurScore(2500);
             return NormalGameOverDialog::create();
         },
         240},
        {"revive.png", [] { return ReviveDialog::create(); }, 60},
        {"level_fail.png", [] { return GameFailDialogN::create(); }, 60},
        {"pause.png", [] { return PauseDialog::create(); }, 40},
        {"quit.png", [] { return QuitDialog::create(); }, 40},
        {"restart.png", [] { return restartDialog::create(); }, 40},
        {"tutorial_card.png", [] { return CourseDialog::create("anim04_Energy"); }, 70},
        {"tutorial_card_flyspirit.png", [] { return CourseDialog::create("anim24_Flyspirit"); }, 70},
    };
    // Drops what the launch recorded, so the check at the end covers only the dialogs.
    eng::MissRecorder::getInstance()->clear();
    for (const Shot& shot : shots) {
        BaseDialog* dialog = shot.make();
        ASSERT_NE(dialog, nullptr) << shot.file;
        mgr()->showDialog(dialog);
        stepFrames(shot.frames);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h)) << shot.file;
        // Alpha is every fourth byte, starting at index 3. It is set to opaque so that alpha left
        // over from blending doesn't show up as see-through areas in the PNG.
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/" + shot.file;
        EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
        // The dialog is closed and given half a second to go, or it could still be in the next
        // picture.
        mgr()->closeAllDialogs();
        stepFrames(30);
    }
    // All misses are joined into one message, so a single failing run names each of them with its
    // kind and place.
    std::string misses;
    for (const auto& m : eng::MissRecorder::getInstance()->getMisses())
        misses += std::string("\n  ") + eng::MissRecorder::kindName(m.kind) + " \"" + m.what + "\" (" +
                  m.where + ")";
    EXPECT_TRUE(misses.empty()) << misses;
}

// How far down and up the visible pictures under `node` reach, in world space.
void drawnSpan(eng::Node* node, float& low, float& high) {
    // A hidden node hides its children too, so the whole branch is left out.
    if (!node->isVisible()) return;
    const eng::Size size = node->getContentSize();
    // Only sprites count: a plain container can have a size far larger than anything it draws.
    if (size.width > 0.f && size.height > 0.f && dynamic_cast<eng::Sprite*>(node)) {
        // Both edges go through min and max, so a node flipped by a negative scale is still
        // measured correctly.
        for (float y : {0.f, size.height}) {
            const float at = node->convertToWorldSpace(eng::Vec2(0.f, y)).y;
            low = std::min(low, at);
            high = std::max(high, at);
        }
    }
    for (eng::Node* child : node->getChildren()) drawnSpan(child, low, high);
}

// The revive offer over a level: it offers balls, and its gold counter keeps off the play screen's
// score bar at the top.
TEST_F(DialogShots, TheReviveOfferOverALevel) {
    if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    eng_test::drawScenesOnSurface();
    launch("");
    auto* start = NextLevelDialog::create(1, 0, 0);
    mgr()->showDialog(start);
    advance(1.f);
    eng::Node* play = start->getCsbNode()->getSubNode("base/btnPlay");
    ASSERT_NE(play, nullptr);
    // Half the content size is the button's centre in its own space; the touch needs it in world
    // space.
    const eng::Vec2 at = play->convertToWorldSpace(eng::Vec2(play->getContentSize()) / 2.f);
    touchDown(1, at);
    // A frame passes between press and release, so the button sees them as two separate moments.
    // The level is then started by the button itself, not by a direct call.
    step();
    touchUp(1, at);
    advance(4.f);
    ASSERT_NE(mgr()->getTopView(), nullptr);
    auto* revive = ReviveDialog::create();
    mgr()->showDialog(revive);
    advance(1.f);
    // The ranges start inside out, so the first sprite found sets both ends.
    float barLow = 1e9f, barHigh = -1e9f, goldLow = 1e9f, goldHigh = -1e9f;
    drawnSpan(mgr()->getTopView(), barLow, barHigh);
    eng::Node* gold = revive->getCsbNode()->getSubNode("gold");
    ASSERT_NE(gold, nullptr);
    drawnSpan(gold, goldLow, goldHigh);
    // World y grows upwards: the highest point of the gold counter must stay below the lowest
    // point of the bar.
    EXPECT_LT(goldHigh, barLow) << "the gold counter reaches into the score bar";
    EXPECT_NE(revive->getCsbNode()->getSubNode("Node_4/balls"), nullptr);
    EXPECT_EQ(revive->getCsbNode()->getSubNode("Node_4/heart"), nullptr);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/revive_offer.png";
    EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
}

// The wait screen between home and a level, drawn for real: an opaque card (nothing of the
// background shows through it) over the bubbles, and three dots pulsing while the level loads.
TEST_F(DialogShots, TheWaitScreenBeforeALevel) {
    if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    eng_test::drawScenesOnSurface();
    launch("3");
    for (int i = 1; i <= 4; ++i) {
        eng::Image card;
        const std::string path = "res/wait/img/insert_" + std::to_string(i) + ".png";
        ASSERT_TRUE(card.initWithImageFile(path)) << path;
        for (int y : {60, 240, 440}) {
            // Four bytes a pixel, row by row. With a width of 480, the pixel at x 240, y 60 starts
            // at byte (60 * 480 + 240) * 4 = 116160, and its alpha is three bytes on.
            const uint8_t* p = card.getData() + (static_cast<size_t>(y) * card.getWidth() + 240) * 4;
            EXPECT_EQ(p[3], 255) << path << " at y " << y;
        }
    }
    WaitView* wait = WaitView::create();
    ASSERT_NE(wait, nullptr);
    wait->loadGameRes(nullptr);
    mgr()->getWaitRootNode()->addChild(wait);
    stepFrames(8);
    eng::Node* dot = wait->getCsbNode()->getSubNode("root/dots/d0");
    ASSERT_NE(dot, nullptr);
    // One value can't show movement, so the scale is taken twice, six frames (0.1 s) apart.
    const float scale = dot->getScale();
    stepFrames(6);
    EXPECT_NE(dot->getScale(), scale) << "the dots pulse";
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/wait_screen.png";
    EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
}

}  // namespace
