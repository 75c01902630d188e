/*
 * Checks how the next ball for the shooter is chosen: presets first, then a rule of the level that
 * draws from the board's colours. The manager is one shared object, so TearDown clears what a test
 * set on it. Tests build a board, set the rule and the seed, and read the ball words that come
 * back.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/platform/Random.h"
#include "game/balls/BallFactory.h"
#include "ui/game/ShooterView.h"

class NextBall : public BoardFixture {
protected:
    BallKindMgr* mgr() { return BallKindMgr::getInstance(); }
    void TearDown() override {
        mgr()->setPreNextKinds({});
        mgr()->setUsedBallState(0);
        BoardFixture::TearDown();
    }
    // The colour sits in five bits above the six bits of the kind: 129 is 2 * 64 + 1, so kind 1
    // and colour 2.
    static int colourOf(int word) { return (word >> 6) & 31; }
};

TEST_F(NextBall, PresetsComeFirstWhileTheirColourIsOnTheBoard) {
    makeBoard({"R R B B . . . . . . ."}, 0, {}, true);
    // Blue is on the board and is returned. Green is not, but its call still uses it up, so red
    // follows. The 0 also costs a call, and the bomb comes back though no colour is tied to it.
    mgr()->setPreNextKinds({kindOf("B"), kindOf("G"), kindOf("R"), 0, BaseBall::KIND_BOMB});
    EXPECT_EQ(mgr()->getNextKind(), kindOf("B"));
    const int chosen = mgr()->getNextKind();  // green left the board: chosen by the rule instead
    EXPECT_TRUE(colourOf(chosen) == 1 || colourOf(chosen) == 2);
    EXPECT_EQ(mgr()->getNextKind(), kindOf("R"));  // and the next call takes the next preset
    mgr()->getNextKind();                          // the empty preset is used up
    EXPECT_EQ(mgr()->getNextKind(), static_cast<int>(BaseBall::KIND_BOMB));
}

TEST_F(NextBall, PresetsNoBallIsMadeOfAreSkipped) {
    makeBoard({"R R . . . . . . . . ."}, 0, {}, true);
    // Unlike the green preset above, these three are passed over within a single call, each
    // leaving a line in the log.
    mgr()->setPreNextKinds({13, 22, 45, kindOf("R")});
    const int w = mgr()->getNextKind();
    EXPECT_EQ(w, kindOf("R"));
    EXPECT_NE(BallFactory::createBall(w), nullptr);
    EXPECT_GE(logCount("names no ball"), 3);
}

struct LogicCase {
    int logic;
    std::vector<int> allowed;
};
class NextBallLogic : public NextBall, public ::testing::WithParamInterface<LogicCase> {};

TEST_P(NextBallLogic, DrawsFromTheRulesColours) {
    level_.logic = GetParam().logic;
    makeBoard({"R R B B Y Y . . . . ."}, 0, {}, true);
    // Set again after makeBoard, so the rule under test is in force when the balls are drawn.
    level_.logic = GetParam().logic;
    eng::Random::seed(11);
    for (int i = 0; i < 40; ++i) {
        const int w = mgr()->getNextKind();
        // The low six bits must be 1, the kind of a plain colour ball.
        EXPECT_EQ(w & 63, 1);
        const auto& a = GetParam().allowed;
        EXPECT_NE(std::find(a.begin(), a.end(), colourOf(w)), a.end()) << colourOf(w);
    }
}

// The shooter holds a red ball: rules 2 and 4 leave its colour out; unknown rules play as rule 4.
INSTANTIATE_TEST_SUITE_P(Rules, NextBallLogic,
                         ::testing::Values(LogicCase{1, {1, 2, 3}}, LogicCase{3, {1, 2, 3}},
                                           LogicCase{2, {2, 3}}, LogicCase{4, {2, 3}}, LogicCase{0, {2, 3}},
                                           LogicCase{9, {2, 3}}));

TEST_F(NextBall, WhenTheRingHoldsEveryColourItFallsBackToTheBoardsColours) {
    level_.logic = 2;
    makeBoard({"R R . . . . . . . . ."}, 0, {kindOf("R")}, true);
    level_.logic = 2;
    eng::Random::seed(3);
    // Rule 2 leaves out the ring's red, and red is the board's only colour, so nothing would
    // remain to draw from.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(mgr()->getNextKind(), kindOf("R"));
}

TEST_F(NextBall, AnEmptyBoardDrawsFromAllSevenColours) {
    makeBoard({}, 0, {}, true);
    eng::Random::seed(5);
    std::set<int> seen;
    // With seven colours, 200 draws make missing one extremely unlikely, and the fixed seed makes
    // the run repeatable.
    for (int i = 0; i < 200; ++i) seen.insert(colourOf(mgr()->getNextKind()));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(NextBall, ASwallowedBallIsReplacedFromTheColoursLeftInTheBag) {
    makeBoard({"R R B B Y Y . . . . ."}, 0, {}, true);
    level_.logic = 1;
    eng::Random::seed(9);
    const int first = mgr()->getNextKind();
    // A copy taken before the second draw changes the bag. One of three colours is gone, so two
    // are left.
    const std::vector<int> left = mgr()->getColorBag();
    ASSERT_EQ(left.size(), 2u);
    mgr()->setUsedBallState(1);
    const int second = mgr()->getNextKind();
    EXPECT_NE(colourOf(second), colourOf(first));
    EXPECT_NE(std::find(left.begin(), left.end(), colourOf(second)), left.end());
}

TEST_F(NextBall, WithoutABoardOrAShooterThereIsNoBall) {
    mgr()->setGameBoard(nullptr);
    mgr()->setShooterView(nullptr);
    // Presets are emptied too, so the result depends only on the absent board and shooter; 0 means
    // no ball.
    mgr()->setPreNextKinds({});
    EXPECT_EQ(mgr()->getNextKind(), 0);
}
