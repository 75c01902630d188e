#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/LevelDataMgr.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BaseBall.h"
#include "game/board/EffectUI.h"
#include "game/board/GameBoard.h"
#include "game/board/TipBall.h"
#include "game/board/TipBallsRootUI.h"
#include "tests/app/AppFixture.h"
#include "tests/support/GlSurface.h"
#include "tests/support/Picture.h"
#include "ui/game/ShooterView.h"
#include "utils/ResMgr.h"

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

// A nyan level in the play screen, the nyan half-way up its channel with the rows below squeezed out.
TEST_F(BoardShot, TheNyansFlight) {
    LevelDataMgr::getInstance()->init();
    GameData* data = GameData::getInstance(false);
    data->setCurLevelId(1);
    LevelData level = *LevelDataMgr::getInstance()->getLevelData(1, false);
    level.targetType = LEVEL_TARGET_NYAN;
    level.map.clear();
    const int r = kindword::colorBall(1), b = kindword::colorBall(2), y = kindword::colorBall(3);
    for (int row = 0; row < 12; ++row)
        level.map.push_back(row % 2 == 0 ? std::vector<int>{r, b, y, r, b, 0, y, r, b, y, r}
                                         : std::vector<int>{b, y, r, b, 0, 0, r, b, y, r});
    data->setLevelData(&level);
    // The sheets the wait screen loads for a nyan level.
    for (const auto& entry : ResMgr::getInstance()->getGameResInfoVec())
        if (entry.kind == ResMgr::kSheet)
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(entry.path + ".plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/spirit.plist");
    mgr()->joinGame(nullptr);
    ShooterView* shooter = nullptr;
    for (int i = 0; i < 400 && !(shooter && shooter->getWaitShootingBall() && shooter->canOprate()); ++i) {
        step();
        shooter = mgr()->getShooterView();
    }
    GameBoard* board = mgr()->getGameBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->checkAndMoveNyan());
    stepFrames(60);
    shoot("board_nyan_flight");
    stepFrames(240);
    EXPECT_EQ(board->getNyanPos(), _Pos(0, 5));
    shoot("board_nyan_top");
    mgr()->exitGame(nullptr);
    stepFrames(2);
    data->setLevelData(nullptr);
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

namespace {

int colourWord(int colour, int shift = 0, int value = 0) {
    return kindword::colorBall(colour) | (value << shift);
}

// The balls' overlays and a burst in flight on boards of their own, drawn for real: the pictures
// are checked for the colour-blind symbols and the bursts, and left in the test output.
class BallShot : public BoardShot {
protected:
    void SetUp() override {
        BoardShot::SetUp();
        for (const char* sheet :
             {"res/game/plist/ball.plist", "res/game/plist/blast.plist", "res/game/plist/game.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        eng::Random::seed(11);
    }
    void TearDown() override {
        if (board_) board_->removeFromParent();
        GameData::getInstance(false)->setLevelData(nullptr);
        GameData::getInstance(false)->setColorBlindState(false);
        stepFrames(2);
        BoardShot::TearDown();
    }
    GameBoard* show(std::vector<std::vector<int>> map) {
        level_.id = 1;
        level_.map = std::move(map);
        GameData::getInstance(false)->setLevelData(&level_);
        board_ = GameBoard::create();
        board_->setPosition(360.f, 640.f + board_->getPositionY());
        gameScene()->addChild(board_);
        mgr()->setGameBoard(board_);
        stepFrames(30);
        return board_;
    }
    // Rows of every overlay: dragons of each colour, shields closed and open, random colours,
    // ice, clouds, knots, second colours and a draw ball.
    static std::vector<std::vector<int>> everyOverlay() {
        using namespace kindword;
        std::vector<std::vector<int>> map(6);
        for (int c = 1; c <= 7; ++c) map[0].push_back(colourWord(c, kLoongShift, 1));
        for (int c = 1; c <= 4; ++c) map[0].push_back(colourWord(c));
        for (int c = 1; c <= 10; ++c) {
            const int colour = (c - 1) % 7 + 1;
            const int state[] = {colourWord(colour, kDefShift, 1), colourWord(colour, kDefShift, 2),
                                 colourWord(colour, kRandShift, 1), colourWord(colour, kIceShift, 1),
                                 colourWord(colour, kCloudShift, 1)};
            map[1].push_back(state[(c - 1) % 5]);
        }
        for (int c = 1; c <= 7; ++c) map[2].push_back(colourWord(c, kColorShift, c % 7 + 1));
        map[2].push_back(BaseBall::KIND_DRAW);
        for (int c = 1; c <= 3; ++c) map[2].push_back(colourWord(c, kKnotShift, 1));
        for (int c = 1; c <= 10; ++c) map[3].push_back(colourWord((c - 1) % 7 + 1));
        for (int c = 1; c <= 11; ++c) map[4].push_back(colourWord((c + 2) % 7 + 1));
        for (int c = 1; c <= 10; ++c) map[5].push_back(colourWord((c + 4) % 7 + 1, kKnotShift, c % 2));
        return map;
    }

    // Where a ball's centre is drawn in a picture of the 720 x 1280 screen (rows top down).
    static eng::Vec2 pixelOf(const BaseBall* ball) {
        const eng::Vec2 world = ball->getParent()->convertToWorldSpace(ball->getPosition());
        return eng::Vec2(world.x, 1280.f - world.y);
    }
    // The box around some points, `margin` beyond them each way.
    static eng_test::Box around(const std::vector<eng::Vec2>& points, int margin) {
        eng_test::Box box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        for (const eng::Vec2& at : points) {
            box.x0 = std::min(box.x0, static_cast<int>(at.x) - margin);
            box.y0 = std::min(box.y0, static_cast<int>(at.y) - margin);
            box.x1 = std::max(box.x1, static_cast<int>(at.x) + margin);
            box.y1 = std::max(box.y1, static_cast<int>(at.y) + margin);
        }
        return box;
    }
    // White pixels in the middle of a ball, where the colour-blind pictures draw their symbol.
    static int symbolPixels(const eng_test::Picture& picture, const BaseBall* ball) {
        return picture.count(around({pixelOf(ball)}, 12), eng_test::isWhite);
    }

    LevelData level_;
    GameBoard* board_ = nullptr;
};

TEST_F(BallShot, EveryOverlayOnItsBall) {
    show(everyOverlay());
    EXPECT_EQ(board_->getRowCount(), 6);
    shoot("balls_every_overlay");
}

// Switched on mid-level, colour-blind mode marks every plain ball of the seven colours with its
// colour's white symbol, where the plain picture has none.
TEST_F(BallShot, EveryOverlayInColourBlindMode) {
    show(everyOverlay());
    ASSERT_EQ(height_, 1280);
    std::vector<BaseBall*> plain;  // rows 3 and 4 hold nothing but plain balls of every colour
    for (int row : {3, 4})
        for (int col = 0; col < 11; ++col)
            if (BaseBall* ball = board_->getBall(row, col)) plain.push_back(ball);
    ASSERT_EQ(plain.size(), 21u);
    const eng_test::Picture before = eng_test::screenPicture();
    GameData::getInstance(false)->setColorBlindState(true);
    eng::NotificationCenter::getInstance()->postNotification("noti_ball_update_colorblind_mode");
    stepFrames(2);
    const std::vector<uint8_t> rgba = shoot("balls_every_overlay_colour_blind");
    const eng_test::Picture after{width_, height_, rgba};
    for (BaseBall* ball : plain) {
        EXPECT_LT(symbolPixels(before, ball), 10) << "colour " << ball->getBallValue() << " before";
        EXPECT_GT(symbolPixels(after, ball), 30)
            << "colour " << ball->getBallValue() << " at " << ball->getPos().row << "," << ball->getPos().col;
    }
}

TEST_F(BallShot, AClearWaveInFlight) {
    // A band of reds cleared wave by wave, the blues hanging from it falling.
    std::vector<std::vector<int>> map;
    for (int r = 0; r < 8; ++r) {
        std::vector<int> row;
        const int width = r % 2 ? 10 : 11;
        for (int c = 0; c < width; ++c)
            row.push_back(colourWord(r < 2 ? 3 : (r < 5 && c > 2 && c < 8) ? 1 : 2));
        map.push_back(row);
    }
    show(map);
    mgr()->setGameAnimUI(board_->getGameAnimUI());
    std::vector<BaseBall*> reds, blues;
    for (int r = 2; r < 8; ++r)
        for (int c = 0; c < 11; ++c)
            if (BaseBall* b = board_->getBall(r, c)) (b->getBallValue() == 1 ? reds : blues).push_back(b);
    std::vector<eng::Vec2> redCentres;
    for (BaseBall* b : reds) redCentres.push_back(pixelOf(b));
    const eng_test::Box band = around(redCentres, 30);
    const eng_test::Picture before = eng_test::screenPicture();
    const int redBefore = before.count(band, eng_test::isRed);
    const int whiteBefore = before.count(band, eng_test::isWhite);
    for (size_t i = 0; i < reds.size(); ++i) {
        BaseBall* b = reds[i];
        b->setLife(0);
        b->setDieState(true);
        b->setClearColor(1);
        b->playClearBallAnim();
        if (i % 4 == 3) stepFrames(4);
    }
    std::vector<std::pair<BaseBall*, eng::Vec2>> falling;  // each let-go blue with where it hung
    for (BaseBall* b : blues)
        if (b->getPos().row >= 5) {
            falling.emplace_back(b, pixelOf(b));
            b->playDropBallAnim();
        }
    stepFrames(8);
    const std::vector<uint8_t> rgba = shoot("balls_clear_wave");
    const eng_test::Picture wave{width_, height_, rgba};
    // The band the reds held: most of their red is gone, and their bursts' white sparks fill it.
    EXPECT_LT(wave.count(band, eng_test::isRed), redBefore / 2) << redBefore;
    EXPECT_GT(wave.count(band, eng_test::isWhite), whiteBefore + 400) << whiteBefore;
    // The blues let go of have left where they hung: they hop before they fall.
    ASSERT_FALSE(falling.empty());
    for (const auto& [ball, hung] : falling) EXPECT_GT(pixelOf(ball).distance(hung), 10.f);
}

TEST_F(BallShot, AFreedDragonFliesToTheGoalIcon) {
    // Level 1 in the game, its first ball given a dragon and then cleared.
    LevelDataMgr::getInstance()->init();
    GameData* data = GameData::getInstance(false);
    data->setCurLevelId(1);
    data->setLevelData(LevelDataMgr::getInstance()->getLevelData(1, false));
    mgr()->joinGame(nullptr);
    stepFrames(120);
    GameBoard* board = mgr()->getGameBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(mgr()->getTopView(), nullptr);
    BaseBall* ball = board->getBall(3, 4);
    ASSERT_NE(ball, nullptr);
    ball->setLoongState(1);
    stepFrames(2);
    clearPosts();
    board->resetBall(ball->getPos(), true);
    ball->setLife(0);
    ball->setDieState(true);
    ball->playClearBallAnim();
    stepFrames(40);
    shoot("balls_dragon_flight");
    stepFrames(180);
    EXPECT_EQ(countOf("game_save_one_loong"), 2);  // as it reaches the icon, and as it goes
}

}  // namespace

namespace {

// The special kinds on one board, then a lightning booster striking its fifth row: both pictures
// are left in the test output to be looked at.
TEST_F(BoardShot, SpecialKindsAndALightningBoosterStrike) {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/plist/ball.plist");
    LevelData level;
    level.id = 1;
    const int slab = 16, sub = 17, coin = 20, part = 21, arrowUp = 15 | (1 << 6), helmRight = 18 | (2 << 6);
    const int wood2 = 4 | (2 << 6), wood1 = 4 | (1 << 6);
    auto c = [](int colour) { return 1 | (colour << 6); };
    level.map = {{c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(1), c(2), c(3), c(4)},
                 {part, part, sub, slab, sub, arrowUp, 18 | (1 << 6), helmRight, 8, c(3)},
                 {part, coin, part, wood2, wood1, 7, 9, 14, 12, 3, c(1)},
                 {part, part, c(5), 15, 19, 19, 11, 2, c(2), c(4)},
                 {c(1), c(5), 5, c(6), 6, c(2), wood2, c(3), c(4), c(1), c(2)},
                 {c(2), c(2), c(3), c(3), c(4), c(4), c(1), c(1), c(5), c(5)}};
    GameData::getInstance(false)->setLevelData(&level);
    GameBoard* board = GameBoard::create();
    board->setPosition(360.f, 640.f + board->getPositionY());
    gameScene()->addChild(board);
    mgr()->setGameBoard(board);
    stepFrames(30);
    ASSERT_EQ(board->getRowCount(), 6);
    shoot("board_ball_kinds");
    BaseBall* bolt = BallFactory::createBall(static_cast<int>(BaseBall::KIND_PROP_LIGHTNING));
    board->getBallParent()->addChild(bolt);
    bolt->setPos(_Pos(4, 5));
    bolt->setPosition(board::cellCentre(4, 5));
    board->clearBallsByPropLighting(bolt);
    board->startClearBalls();
    stepFrames(9);
    EXPECT_FALSE(board->getEffectUI()->getChildren().empty());  // the bolt
    shoot("board_lightning_strike");
    stepFrames(120);
    EXPECT_EQ(board->getBall(4, 0), nullptr);  // the whole row went
    EXPECT_EQ(board->getBall(4, 2), nullptr);  // the stone too
    EXPECT_EQ(board->getBall(4, 6), nullptr);  // and the wood, whatever its hits left
    EXPECT_NE(board->getBall(1, 3), nullptr);  // the slab stands
    board->removeFromParent();
    GameData::getInstance(false)->setLevelData(nullptr);
    stepFrames(2);
}

}  // namespace
