#include <gtest/gtest.h>

#include <cmath>

#include "data/LevelDataMgr.h"
#include "game/board/GameBoard.h"
#include "game/board/TipBall.h"
#include "tests/app/AppFixture.h"
#include "ui/game/ShooterView.h"

namespace {
float deg(double d) {
    return static_cast<float>(d * 3.141592653589793 / 180.0);
}
}  // namespace

// Level 1 entered as the player does, through the game manager, and played to its end through the
// shooter: each shot takes the aim that clears the most, as a player looking at the preview would.
class LevelPlay : public AppFixture {
protected:
    // The aim whose landing would clear the largest group of the current ball's colour; failing
    // that, the one that lands it among the most balls of its colour.
    float bestAim(GameBoard* board) {
        float best = deg(90);
        size_t bestScore = 0;
        for (double a = 25.0; a <= 155.0; a += 0.5) {
            mgr()->updateLaserLineRedian(deg(a));
            if (!board->getExistTipBall() || !board->getTipBall()) continue;
            size_t n = 0;
            for (const auto& wave : board->getSameColorBallPosVec(board->getTipBall(), 0)) n += wave.size();
            const size_t score = n >= 3 ? 100 + n : n;
            if (score > bestScore) {
                bestScore = score;
                best = deg(a);
            }
        }
        board->resetClearTipInfoMap();
        return best;
    }
};

TEST_F(LevelPlay, LevelOneIsPlayedThroughTheShooterToItsEnd) {
    LevelDataMgr::getInstance()->init();
    GameData* data = GameData::getInstance(false);
    data->setCurLevelId(1);
    data->setLevelData(LevelDataMgr::getInstance()->getLevelData(1, false));
    mgr()->joinGame(nullptr);
    GameBoard* board = nullptr;
    ShooterView* shooter = nullptr;
    for (int i = 0; i < 240 && !(shooter && shooter->getWaitShootingBall() && shooter->canOprate()); ++i) {
        step();
        board = mgr()->getGameBoard();
        shooter = mgr()->getShooterView();
    }
    ASSERT_NE(board, nullptr);
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(shooter->getWaitShootingBall(), nullptr);
    EXPECT_EQ(shooter->getRetainCount(), 25);
    const int startBalls = mgr()->getRetainTaskBall();
    EXPECT_EQ(startBalls, 42);

    int shots = 0;
    while (countOf("game_game_over\t") == 0 && shots < 40) {
        // The next ring ball scales in and the ring turns before the shooter takes a touch.
        for (int i = 0; i < 120 && !shooter->canOprate(); ++i) step();
        ASSERT_TRUE(shooter->canOprate()) << "shot " << shots;
        ASSERT_TRUE(shooter->shootAt(bestAim(board))) << "shot " << shots;
        ++shots;
        int frames = 0;
        const int next = countOf("shooter_create_next_ball");
        while (countOf("shooter_create_next_ball") == next && countOf("game_game_over\t") == 0 &&
               frames < 1200) {
            step();
            ++frames;
        }
        ASSERT_LT(frames, 1200) << "the turn of shot " << shots << " never ended";
    }
    stepFrames(30);
    EXPECT_EQ(countOf("game_game_over\t"), 1);
    EXPECT_TRUE(board->getLevelEnded());
    EXPECT_EQ(board->getWaitClearBallCount(), 0);
    EXPECT_EQ(board->getDropCount(), 0);
    EXPECT_EQ(mgr()->getRetainTaskBall(), 0) << "level 1 not won in " << shots << " shots";
    EXPECT_LE(shots, 25);
}
