/*
 * Builds small hand-drawn boards and checks which balls a hit removes, in what order, and what
 * falls afterwards. A hit through clearBalls only fills the board's colour or power waves, and the
 * balls leave the grid later, as clear steps work through those waves. Tests therefore read the
 * waves straight after the hit and the grid only after enough steps. Falls and colour changes get
 * extra frames at the end.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "game/balls/BallFactory.h"

// Matching and drops on small boards: a ball is put into its cell as a landing would, hit, and the
// clear steps are run one at a time.
class Match : public BoardFixture {
protected:
    // With asShot true the ball counts as the shot, whose colour group needs at least three balls.
    // Balls placed by makeBoard and hit directly have no such minimum.
    BaseBall* land(int word, _Pos cell, bool asShot = true) {
        BaseBall* ball = BallFactory::createBall(word);
        board_->getBallParent()->addChild(ball);
        ball->setPos(cell);
        ball->setPosition(board::cellCentre(cell.row, cell.col));
        // Rows count from 0, so a ball in row 1 needs a row count of at least 2. The count is only
        // raised, so a landing inside the board leaves it alone.
        if (cell.row >= board_->getRowCount()) GameBoardTestAccess::setRowCount(board_, cell.row + 1);
        board_->setMapBall(cell, ball, true);
        ball->updateLife();
        ball->setIsShooter(asShot);
        return ball;
    }
    // Calls the clear step directly without running frames, so the grid can be inspected between
    // two waves.
    void runSteps(int n) {
        for (int i = 0; i < n; ++i) board_->onClearBalls2();
    }
    // Runs 60 frames for each second: 180 by default, 30 for 0.5.
    void settle(float seconds = 3.f) { stepFrames(static_cast<int>(seconds * 60)); }
};

TEST_F(Match, AShotNeedsTwoOfItsColourToClear) {
    makeBoard({"R B . . . . . . . . .", " . . . . . . . . . ."}, 0, {}, false);
    BaseBall* shot = land(kindOf("R"), {1, 0});
    board_->clearBalls(shot);
    EXPECT_TRUE(board_->getColorWaves().empty());  // itself and one more: 2 < 3
    EXPECT_EQ(shot->getLife(), 1);

    makeBoard({"R R B . . . . . . . .", " . . . . . . . . . ."}, 0, {}, false);
    // Cell (1,0) touches both (0,0) and (0,1), because odd rows sit half a cell to the right. The
    // shot is wave 0 and the two reds are wave 1, so 1 + 2 = 3 balls clear.
    shot = land(kindOf("R"), {1, 0});
    board_->clearBalls(shot);
    ASSERT_EQ(board_->getColorWaves().size(), 2u);
    EXPECT_EQ(board_->getColorWaves()[0].size(), 1u);
    EXPECT_EQ(board_->getColorWaves()[1].size(), 2u);
    EXPECT_EQ(board_->getClearedThisShot(), 3);
}

TEST_F(Match, WavesClearOneStepAtATime) {
    makeBoard({"R R R R . . . . . . B"}, 0, {}, false);
    BaseBall* shot = land(kindOf("R"), {0, 4});
    board_->clearBalls(shot);
    EXPECT_EQ(board_->getColorWaves().size(), 5u);
    runSteps(1);
    EXPECT_EQ(board_->getBall(0, 4), nullptr);
    EXPECT_NE(board_->getBall(0, 3), nullptr);
    runSteps(1);
    EXPECT_EQ(board_->getBall(0, 3), nullptr);
    EXPECT_NE(board_->getBall(0, 2), nullptr);
    // Five waves of one ball run from column 4 down to 0. Two steps are done, so these three take
    // columns 2, 1 and 0.
    runSteps(3);
    EXPECT_EQ(board_->getBall(0, 0), nullptr);
    EXPECT_NE(board_->getBall(0, 10), nullptr);
}

TEST_F(Match, TwoHitsRunTheirWavesSideBySide) {
    makeBoard({"R R R . . . . B B B B"}, 0, {}, false);
    // Neither hit waits for the other. The reds give waves of 1, 1, 1 and the blues 1, 1, 1, 1,
    // which add up to 2, 2, 2, 1.
    board_->clearBalls(board_->getBall(0, 0));
    board_->clearBalls(board_->getBall(0, 10));
    std::vector<size_t> sizes;
    for (const auto& w : board_->getColorWaves()) sizes.push_back(w.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 2, 2, 1}));  // wave i of each hit in step i
    runSteps(1);
    EXPECT_EQ(board_->getBall(0, 0), nullptr);
    EXPECT_EQ(board_->getBall(0, 10), nullptr);
    EXPECT_NE(board_->getBall(0, 1), nullptr);
}

TEST_F(Match, AnEmptiedCellLeavesTheWavesAndAFallIsQueuedOnce) {
    makeBoard({"R R R . . . . . . . .", " B . . . . . . . . ."}, 0, {}, false);
    board_->clearBalls(board_->getBall(0, 0));
    board_->resetBall({0, 1}, true);
    ASSERT_EQ(board_->getColorWaves().size(), 3u);
    // The emptied place stays in its wave as a null, so later waves keep their step.
    EXPECT_EQ(board_->getColorWaves()[1], (GameBoard::Wave{nullptr}));

    BaseBall* hanging = board_->getBall(1, 0);
    // Read before queueing, so an equal count after the steps shows that queueing twice left no
    // extra reference.
    const unsigned refs = hanging->getReferenceCount();
    board_->resetBall({1, 0}, true);
    board_->queueDropBall(hanging);
    board_->queueDropBall(hanging);
    EXPECT_EQ(board_->getDropQueue().size(), 1u);
    runSteps(3);  // the fall starts in the next step and lets the ball go
    EXPECT_TRUE(board_->getDropQueue().empty());
    EXPECT_EQ(hanging->getReferenceCount(), refs);
    // This red is in the third wave, so the null in the second did not stop the clearing.
    EXPECT_EQ(board_->getBall(0, 2), nullptr);
    settle();
}

TEST_F(Match, AHitThatIsNotTheShotClearsEvenAGroupOfOne) {
    makeBoard({"R B . . . . . . . . ."}, 0, {}, false);
    board_->clearBalls(board_->getBall(0, 0));
    ASSERT_EQ(board_->getColorWaves().size(), 1u);
    runSteps(1);
    EXPECT_EQ(board_->getBall(0, 0), nullptr);
}

TEST_F(Match, HardNeighboursTakeAHitAndWoodCostsTheShotALife) {
    makeBoard({"S W . . . . . . . . .", " . . . . . . . . . ."}, 0, {}, false);
    // The blue shot touches stone and wood but no blue ball, so the hits on them do not depend on
    // a colour match.
    BaseBall* shot = land(kindOf("B"), {1, 0});
    BaseBall* stone = board_->getBall(0, 0);
    BaseBall* wood = board_->getBall(0, 1);
    board_->clearBalls(shot);
    EXPECT_EQ(stone->getLife(), 101);
    EXPECT_EQ(wood->getLife(), 1);
    ASSERT_GE(board_->getPowerWaves().size(), 2u);
    EXPECT_EQ(board_->getPowerWaves()[0].size(), 1u);  // the shot, which paid for the wood
    EXPECT_EQ(shot->getLife(), 0);
}

TEST_F(Match, ABombStrikesTheRingAroundIt) {
    // The bomb at (0,1) has no row above it, so only four of its six neighbours exist. The second
    // X at (0,3) lies outside the ring and would be hit only if the green between them struck on.
    makeBoard({"R X G X B . . . . . .", " Y Y . . . . . . . ."}, 0, {}, false);
    BaseBall* bomb = board_->getBall(0, 1);
    board_->clearBalls(bomb);
    const auto& waves = board_->getPowerWaves();
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0][0], bomb);
    EXPECT_EQ(waves[1].size(), 4u);                  // (0,0), (0,2), (1,0), (1,1)
    EXPECT_EQ(board_->getBall(0, 3)->getLife(), 1);  // a struck green ball does not strike on
}

TEST_F(Match, AStruckEnergyBallStrikesTwoRingsInTheNextWave) {
    makeBoard({"R X E B B B . . . . ."}, 0, {}, false);
    board_->clearBalls(board_->getBall(0, 1));
    const auto& waves = board_->getPowerWaves();
    ASSERT_EQ(waves.size(), 3u);
    // The energy ball at (0,2) is struck in wave 1. Cells (0,0) and (0,1) are also within its two
    // rings but were already hit, so they are not added again.
    EXPECT_EQ(waves[2].size(), 2u);  // (0,3) in ring 1 and (0,4) in ring 2 of the energy ball
    EXPECT_EQ(board_->getBall(0, 5)->getLife(), 1);
}

TEST_F(Match, ALightningBallStrikesItsRow) {
    makeBoard({"R R R 2 R R . . . . .", " G G . . . . . . . ."}, 0, {}, false);
    board_->clearBalls(board_->getBall(0, 3));
    const auto& waves = board_->getPowerWaves();
    ASSERT_EQ(waves.size(), 2u);
    // Columns 0, 1, 2, 4 and 5 are struck together in one wave, whatever their distance, and the
    // row below is spared.
    EXPECT_EQ(waves[1].size(), 5u);
    EXPECT_EQ(board_->getBall(1, 0)->getLife(), 1);
}

TEST_F(Match, LooseBallsFallAndAKnotHoldsWhatItTouches) {
    makeBoard({"R R R . . . . . . . .", " B . . . . . . . . ."}, 0, {}, false);
    BaseBall* shot = land(kindOf("R"), {0, 3});
    board_->clearBalls(shot);
    // Four waves clear the reds, and the two further steps leave room for the loose-ball fall.
    runSteps(6);
    EXPECT_EQ(board_->getBall(1, 0), nullptr);  // nothing held it
    settle();

    // Once the reds are gone, the knotted ball at (1,0) stays up and holds its neighbour (1,1).
    makeBoard({"R R R . . . . . . . .", " B* B . . . . . . . .", ". . . . . . . . . . ."}, 0, {}, false);
    shot = land(kindOf("R"), {0, 3});
    board_->clearBalls(shot);
    runSteps(6);
    EXPECT_NE(board_->getBall(1, 0), nullptr);
    EXPECT_NE(board_->getBall(1, 1), nullptr);
    settle();
}

TEST_F(Match, ALoneKnotHoldsNothing) {
    // Without a neighbour left after the reds clear, the knotted ball falls like any other.
    makeBoard({"R R . . . . . . . . .", " B* . . . . . . . . ."}, 0, {}, false);
    BaseBall* shot = land(kindOf("R"), {0, 2});
    board_->clearBalls(shot);
    runSteps(6);
    EXPECT_EQ(board_->getBall(1, 0), nullptr);
    settle();
}

TEST_F(Match, AClearedGroupLeavesNoMarkOnBallsThatStay) {
    makeBoard({"R B . . . . . . . . .", " . . . . . . . . . ."}, 0, {}, false);
    BaseBall* shot = land(kindOf("R"), {1, 0});
    board_->clearBalls(shot);
    // The group of two was found and then given up, so the red must read 0 again.
    EXPECT_EQ(board_->getBall(0, 0)->getClearColor(), 0);
}

TEST_F(Match, FlyingSpritesHoldTheClearStep) {
    makeBoard({"R R R . . . . . . . ."}, 0, {}, false);
    board_->clearBalls(board_->getBall(0, 0));
    board_->setFlyingSprites(1);
    // With a sprite in flight even the first wave waits, and the steps made meanwhile use up no
    // wave.
    runSteps(3);
    EXPECT_NE(board_->getBall(0, 0), nullptr);
    board_->setFlyingSprites(0);
    runSteps(3);
    EXPECT_EQ(board_->getBall(0, 0), nullptr);
}

TEST_F(Match, TheSameColourPreviewSkipsAirBallsTheShotBursts) {
    // The tip at (1,1) reaches (0,2) and (1,0) directly, and (0,0) through (1,0).
    makeBoard({"R A R . . . . . . . .", " R . . . . . . . . ."}, 0, {}, false);
    BaseBall* tip = land(kindOf("R"), {1, 1}, false);
    board_->setMapBall({1, 1}, nullptr, true);  // the preview ball is not in the grid
    const auto waves = board_->getSameColorBallPosVec(tip, 3);
    size_t n = 0;
    for (const auto& w : waves) n += w.size();
    EXPECT_EQ(n, 4u);                           // the tip and three red balls
    EXPECT_NE(board_->getBall(0, 1), nullptr);  // and the air ball is back
}

TEST_F(Match, ATwoColourBallInAGroupSurvivesAsItsOtherColour) {
    // The second colour is stored from bit 18 upwards, here 2 beside the first colour 1.
    const int redBlue = kindword::colorBall(1) | (2 << 18);
    makeBoard({"R " + std::to_string(redBlue) + " . . . . . . . . .", " . . . . . . . . . ."}, 0, {}, false);
    BaseBall* twoColour = board_->getBall(0, 1);
    BaseBall* shot = land(kindOf("R"), {1, 0});
    // The two-colour ball is the third member of the group; without it two reds would not clear.
    board_->clearBalls(shot);
    ASSERT_FALSE(board_->getColorWaves().empty());
    EXPECT_EQ(twoColour->getLife(), 1);  // hit, but it keeps its life
    runSteps(3);
    settle(0.5f);
    // Comparing pointers shows that the same ball changed colour in place and was not replaced by
    // a new one.
    EXPECT_EQ(board_->getBall(0, 1), twoColour);
    EXPECT_EQ(twoColour->getBallValue(), 2);
    EXPECT_EQ(twoColour->getColorState(), 0);
    EXPECT_EQ(board_->getBall(0, 0), nullptr);
}
