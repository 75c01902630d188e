#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/LevelDataMgr.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "game/board/GameBoard.h"
#include "game/board/TipBall.h"
#include "game/board/TipBallsRootUI.h"
#include "tests/app/AppFixture.h"
#include "tests/support/GlSurface.h"
#include "ui/game/ShooterView.h"

namespace {

// Level 1's board as the player sees it while aiming, drawn on a real GL surface; the picture is
// left in the test output to be looked at.
class BoardShot : public AppFixture {
protected:
    void SetUp() override {
        const bool surface = eng_test::openGlSurface();
        if (surface) user_ = std::make_unique<eng_test::GlSurfaceUser>();
        AppFixture::SetUp();
        if (!surface) ENG_TEST_NO_GL_SURFACE();
        eng_test::drawScenesOnSurface();
    }
    void TearDown() override {
        AppFixture::TearDown();
        user_.reset();
    }
    std::vector<uint8_t> shoot(const std::string& name) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
        width_ = w;
        height_ = h;
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/" + name + ".png";
        EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
        return rgba;
    }
    int width_ = 720, height_ = 1280;

private:
    std::unique_ptr<eng_test::GlSurfaceUser> user_;
};

TEST_F(BoardShot, LevelOneWhileAiming) {
    LevelDataMgr::getInstance()->init();
    GameData* data = GameData::getInstance(false);
    data->setCurLevelId(1);
    data->setLevelData(LevelDataMgr::getInstance()->getLevelData(1, false));
    mgr()->joinGame(nullptr);
    ShooterView* shooter = nullptr;
    for (int i = 0; i < 240 && !(shooter && shooter->getWaitShootingBall() && shooter->canOprate()); ++i) {
        step();
        shooter = mgr()->getShooterView();
    }
    ASSERT_NE(shooter, nullptr);
    GameBoard* board = mgr()->getGameBoard();
    ASSERT_NE(board, nullptr);
    // A finger held above the shooter, a little to the right.
    const eng::Vec2 from = shooter->getParent()->convertToWorldSpace(shooter->getPosition());
    const eng::Vec2 finger = from + eng::Vec2(std::cos(1.45f), std::sin(1.45f)) * 420.f;
    touchDown(0, finger);
    touchMove(0, finger + eng::Vec2(1.f, 0.f));
    stepFrames(20);
    ASSERT_TRUE(board->getExistTipBall());
    const auto rgba = shoot("board_level1_aim");
    // The board's colours are there, bright and apart: red, blue and yellow balls fill its top.
    int red = 0, blue = 0, yellow = 0;
    for (int y = height_ / 10; y < height_ / 3; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(width_) + size_t(x)) * 4];
            red += p[0] > 200 && p[1] < 90 && p[2] < 90;
            blue += p[2] > 200 && p[0] < 90;
            yellow += p[0] > 200 && p[1] > 170 && p[2] < 90;
        }
    const int area = width_ * height_ / 200;  // half a per cent of the screen each
    EXPECT_GT(red, area);
    EXPECT_GT(blue, area);
    EXPECT_GT(yellow, area);
    touchUp(0, finger);
    stepFrames(5);
}

}  // namespace

namespace {

// Every kind of ball the board shows, on a board of its own, drawn for a look at their pictures.
TEST_F(BoardShot, EveryKindOfBall) {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/ball.plist");
    LevelData level;
    level.id = 1;
    level.map = {{1 | 64, 1 | 128, 1 | 192, 1 | 256, 1 | 320, 1 | 384, 1 | 448, 2, 3, 4 | 128, 5},
                 {6, 7, 8, 9, 10, 11, 12, 14, 15, 18},
                 {19, 23, 24, 25, 26, 0, 1 | 64, 1 | 128, 1 | 192, 0, 0}};
    GameData::getInstance(false)->setLevelData(&level);
    GameBoard* board = GameBoard::create();
    board->setPosition(360.f, 640.f + board->getPositionY());
    gameScene()->addChild(board);
    stepFrames(30);
    EXPECT_EQ(board->getRowCount(), 3);
    shoot("board_every_kind");
    board->removeFromParent();
    GameData::getInstance(false)->setLevelData(nullptr);
    stepFrames(2);
}

}  // namespace
