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

    // Steps until the game manager's board has a shooter ready with a ball, as a player waits.
    void enterLevel(GameBoard*& board, ShooterView*& shooter) {
        mgr()->joinGame(nullptr);
        board = nullptr;
        shooter = nullptr;
        for (int i = 0; i < 240 && !(shooter && shooter->getWaitShootingBall() && shooter->canOprate());
             ++i) {
            step();
            board = mgr()->getGameBoard();
            shooter = mgr()->getShooterView();
        }
    }

    // Shoots the best aim, turn after turn, until the level ends or maxShots are used; each turn
    // must hand out its next ball within turnFrames. Answers the shots fired, or -1 (with a failure).
    int playToTheEnd(GameBoard* board, ShooterView* shooter, int maxShots, int readyFrames, int turnFrames) {
        int shots = 0;
        while (countOf("game_game_over\t") == 0 && shots < maxShots) {
            // The next ring ball scales in and the ring turns before the shooter takes a touch.
            for (int i = 0; i < readyFrames && !shooter->canOprate(); ++i) step();
            if (!shooter->canOprate() || !shooter->shootAt(bestAim(board))) {
                ADD_FAILURE() << "shot " << shots << " was not fired";
                return -1;
            }
            ++shots;
            int frames = 0;
            const int next = countOf("shooter_create_next_ball");
            while (countOf("shooter_create_next_ball") == next && countOf("game_game_over\t") == 0 &&
                   frames < turnFrames) {
                step();
                ++frames;
            }
            if (frames >= turnFrames) {
                ADD_FAILURE() << "the turn of shot " << shots << " never ended";
                return -1;
            }
        }
        return shots;
    }
};

TEST_F(LevelPlay, LevelOneIsPlayedThroughTheShooterToItsEnd) {
    LevelDataMgr::getInstance()->init();
    GameData* data = GameData::getInstance(false);
    data->setCurLevelId(1);
    data->setLevelData(LevelDataMgr::getInstance()->getLevelData(1, false));
    GameBoard* board = nullptr;
    ShooterView* shooter = nullptr;
    enterLevel(board, shooter);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(shooter->getWaitShootingBall(), nullptr);
    EXPECT_EQ(shooter->getRetainCount(), 25);
    const int startBalls = mgr()->getRetainTaskBall();
    EXPECT_EQ(startBalls, 42);

    const int shots = playToTheEnd(board, shooter, 40, 120, 1200);
    ASSERT_GE(shots, 0);
    stepFrames(30);
    EXPECT_EQ(countOf("game_game_over\t"), 1);
    EXPECT_TRUE(board->getLevelEnded());
    EXPECT_EQ(board->getWaitClearBallCount(), 0);
    EXPECT_EQ(board->getDropCount(), 0);
    EXPECT_EQ(mgr()->getRetainTaskBall(), 0) << "level 1 not won in " << shots << " shots";
    EXPECT_LE(shots, 25);
}

// A level holding every kind of ball with a rule of its own, played through the shooter until it
// ends: every turn hands out its next ball (none of them leaves a turn hanging) and the level ends
// with its counters at zero, won or lost.
TEST_F(LevelPlay, ALevelWithEveryKindOfBallIsPlayedToItsEnd) {
    LevelDataMgr::getInstance()->init();
    GameData* data = GameData::getInstance(false);
    data->setCurLevelId(1);
    LevelData level = *LevelDataMgr::getInstance()->getLevelData(1, false);
    auto c = [](int colour) { return 1 | (colour << 6); };
    const int part = 21, sub = 17;
    level.map = {{c(1), c(1), c(2), c(2), c(3), c(3), c(4), c(4), c(1), c(1), c(2)},
                 {part, part, sub, 16, sub, 15 | (1 << 6), c(3), 18 | (1 << 6), c(4), c(4)},
                 {part, 20, part, 4 | (2 << 6), c(2), 7, c(3), 9, c(1), 8, c(2)},
                 {part, part, c(1), 5, c(2), 6, c(3), 11, c(4), 12},
                 {c(2), c(3), 10, c(4), 14, c(1), 3, c(2), 2, c(3), 19},
                 {c(4), c(1), c(2), 18 | (2 << 6), c(3), c(4), 15 | (3 << 6), c(1), c(2), c(3)},
                 {c(1), c(2), c(3), c(4), c(1), c(2), c(3), c(4), c(1), c(2), c(3)}};
    level.nexts.clear();
    data->setLevelData(&level);
    GameBoard* board = nullptr;
    ShooterView* shooter = nullptr;
    enterLevel(board, shooter);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(shooter, nullptr);
    const int shots = playToTheEnd(board, shooter, 80, 180, 1800);
    ASSERT_GE(shots, 0);
    stepFrames(60);
    EXPECT_EQ(countOf("game_game_over\t"), 1) << shots << " shots";
    EXPECT_TRUE(board->getLevelEnded());
    EXPECT_EQ(board->getWaitClearBallCount(), 0);
    EXPECT_EQ(board->getDropCount(), 0);
    data->setLevelData(nullptr);
}
