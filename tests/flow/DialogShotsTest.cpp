#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "data/LevelData.h"
#include "data/LocalDay.h"
#include "engine/base/MissRecorder.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "tests/support/GlSurface.h"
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

namespace {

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
    eng::MissRecorder::getInstance()->clear();
    for (const Shot& shot : shots) {
        BaseDialog* dialog = shot.make();
        ASSERT_NE(dialog, nullptr) << shot.file;
        mgr()->showDialog(dialog);
        stepFrames(shot.frames);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h)) << shot.file;
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/" + shot.file;
        EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
        mgr()->closeAllDialogs();
        stepFrames(30);
    }
    std::string misses;
    for (const auto& m : eng::MissRecorder::getInstance()->getMisses())
        misses += std::string("\n  ") + eng::MissRecorder::kindName(m.kind) + " \"" + m.what + "\" (" +
                  m.where + ")";
    EXPECT_TRUE(misses.empty()) << misses;
}

}  // namespace
