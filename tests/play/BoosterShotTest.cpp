#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Widget.h"
#include "tests/play/PlayFixture.h"
#include "tests/support/GlSurface.h"
#include "tests/support/Picture.h"
#include "ui/base/CsbNode.h"
#include "ui/game/GameView.h"
#include "ui/game/PropConfig.h"
#include "ui/game/PropDialog.h"
#include "ui/game/PropView.h"
#include "utils/CStrinCfg.h"

// The booster bar, the bar with the laser chosen and the bomb's buy dialog, drawn for real; the
// pictures are checked for the buttons they must show and left in the test output.
namespace {

class BoosterShot : public PlayFixture {};

TEST_F(BoosterShot, TheBarALaserChosenAndTheBuyDialog) {
    if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    drawOnSurfaceWith({"res/game/plist/ball.plist", "res/game/plist/game.plist",
                       "res/game/plist/shooter.plist", "res/game/plist/prop.plist",
                       "res/common/plist/lan/english.plist", "res/common/plist/common.plist"});
    // The tips read as a player reads them, not as their keys.
    CStrinCfg::getInstance()->setStringFile("db/language/english.xml");
    CStrinCfg::getInstance()->loadString();
    PropConfig::getInstance(true)->loadConfig(nullptr);
    GameData* data = GameData::getInstance();
    data->setPropBombCount(0);
    data->setPropLightingCount(2);
    data->setPropClearUnlockLv(9);
    data->setCurLevelId(4);
    data->setCurGold(700);
    data->setFreePropBombCount(1);
    level_.id = 4;
    data->setLevelData(&level_);
    auto* bar = PropView::create();
    bar->setPosition(360.f, 0.f);
    scene()->addChild(bar, 10);
    GameMgr::getInstance()->setPropView(bar);
    startLevel({{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3}, {2, 3, 4, 1, 2, 3, 4, 1, 2, 3}}, 20);
    board_->setPosition(360.f, 0.f);
    stepFrames(60);
    ASSERT_TRUE(waitReady());
    // Where the lightning and laser buttons and the Cancel button are drawn, and their colours.
    const eng_test::Box lightning = eng_test::screenBox(bar->getPropButton(PropId::kLightning));
    const eng_test::Box laser = eng_test::screenBox(bar->getPropButton(PropId::kLaser));
    auto shows = [](const eng_test::Box& box, bool (*colour)(eng_test::Rgb)) {
        return eng_test::screenPicture().count(box, colour);
    };
    bar->onBtnClicked(bar->getPropButton(PropId::kLaser));
    stepFrames(40);
    savePicture("play_booster_selected.png");
    // The chosen laser puts its tip and the red Cancel where the bar was.
    const eng_test::Box cancel = eng_test::screenBox(bar->getCancelButton());
    EXPECT_GT(shows(cancel, eng_test::isRed), 1000);
    EXPECT_LT(shows(lightning, eng_test::isBlue), 50);
    bar->onBtnClicked(bar->getCancelButton());
    stepFrames(40);
    savePicture("play_booster_bar.png");
    EXPECT_GT(shows(lightning, eng_test::isBlue), 1000);
    EXPECT_GT(shows(laser, eng_test::isPurple), 1000);
    EXPECT_LT(shows(cancel, eng_test::isRed), 50);
    // The bomb has none left: its buy dialog, over the play screen as the dialog layer draws it.
    board_->setLocalZOrder(-1);
    bar->setLocalZOrder(-1);
    bar->onBtnClicked(bar->getPropButton(PropId::kBomb));
    stepFrames(60);
    ASSERT_TRUE(GameMgr::getInstance()->existDialog("PropDialog"));
    savePicture("play_booster_buy.png");
    // 700 coins buy the packs of 540 and 200, whose buttons are green, not the one of 800 (grey);
    // the free bomb of the day has its purple ad button.
    BaseDialog* dialog = GameMgr::getInstance()->getDialog("PropDialog");
    ASSERT_NE(dialog, nullptr);
    const eng_test::Picture buy = eng_test::screenPicture();
    const struct {
        int tier;
        bool (*colour)(eng_test::Rgb);
        bool shown;
    } tiers[] = {{0, eng_test::isGreen, false},
                 {1, eng_test::isGreen, true},
                 {2, eng_test::isGreen, true},
                 {3, eng_test::isPurple, true}};
    for (const auto& t : tiers) {
        eng::Node* button =
            dialog->getCsbNode()->getSubNode("_root/item_" + std::to_string(t.tier) + "/btn_buy");
        ASSERT_NE(button, nullptr) << t.tier;
        const int n = buy.count(eng_test::screenBox(button), t.colour);
        if (t.shown)
            EXPECT_GT(n, 1000) << "tier " << t.tier;
        else
            EXPECT_LT(n, 50) << "tier " << t.tier;
    }
}

// The whole play screen with a booster chosen: the screen darkens around the board.
TEST_F(BoosterShot, TheScreenDarkensAroundTheBoardWhileABoosterIsChosen) {
    if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    drawOnSurfaceWith({"res/game/plist/ball.plist", "res/game/plist/game.plist",
                       "res/game/plist/shooter.plist", "res/game/plist/prop.plist",
                       "res/game/plist/top.plist", "res/game/plist/energycontainer.plist",
                       "res/common/plist/lan/english.plist", "res/common/plist/common.plist"});
    CStrinCfg::getInstance()->setStringFile("db/language/english.xml");
    CStrinCfg::getInstance()->loadString();
    PropConfig::getInstance(true)->loadConfig(nullptr);
    GameData* data = GameData::getInstance();
    data->setCurLevelId(30);
    data->setPropLaserCount(2);
    data->setEnergyNeedLevelId(1);
    level_ = LevelData();
    level_.id = 30;
    level_.bubbles = 20;
    for (int r = 0; r < 8; ++r) {
        std::vector<int> row;
        for (int c = 0; c < (r % 2 ? 10 : 11); ++c) row.push_back(kindword::colorBall(1 + (r + c / 3) % 4));
        level_.map.push_back(row);
    }
    data->setLevelData(&level_);
    auto* view = GameView::create();
    view->setPosition(360.f, 640.f);
    scene()->addChild(view);
    board_ = view->getGameBoard();
    board_->onTargetTypeAnimFinish();
    stepFrames(90);
    ASSERT_TRUE(waitReady());
    PropView* bar = GameMgr::getInstance()->getPropView();
    ASSERT_NE(bar, nullptr);
    bar->onBtnClicked(bar->getPropButton(PropId::kLaser));
    stepFrames(40);
    ASSERT_NE(view->getBlackMask(), nullptr);
    EXPECT_EQ(view->getBlackMask()->getOpacity(), 128);
    savePicture("play_booster_mask_on.png");
    bar->onBtnClicked(bar->getCancelButton());
    stepFrames(40);
    EXPECT_FALSE(view->getBlackMask()->isVisible());
    savePicture("play_booster_mask_off.png");
    view->removeFromParent();
    board_ = nullptr;
}

// The start boosters flying in: the energy and ring-place icons, then the extra shots, each with
// its spark trail.
TEST_F(BoosterShot, StartBoostersAndExtraShotsFlyInWithTheirTrails) {
    if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE();
    eng_test::GlSurfaceUser user;
    drawOnSurfaceWith({"res/game/plist/ball.plist", "res/game/plist/game.plist",
                       "res/game/plist/shooter.plist", "res/game/plist/energycontainer.plist",
                       "res/game/plist/energyblast.plist", "res/dialog/nextlevel/plist/next.plist"});
    GameData* data = GameData::getInstance();
    data->setCurLevelId(30);
    data->setEnergyNeedLevelId(1);
    data->setPropEnergyUseState(true);
    data->setPropSlotUseState(true);
    data->setPropAdd5UseState(true);
    startLevel({{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3}, {2, 3, 4, 1, 2, 3, 4, 1, 2, 3}}, 20);
    board_->setPosition(360.f, 0.f);
    stepFrames(48);  // the energy icon on its way to the slot
    savePicture("play_start_booster_trail.png");
    ShooterView* s = shooter();
    int frames = 0;
    while (frames++ < 600 && s->getRetainCount() < 22) step();
    savePicture("play_extra_shots_trails.png");
    ASSERT_TRUE(waitReady(6.f));
}

}  // namespace
