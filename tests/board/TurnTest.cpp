#include <gtest/gtest.h>

#include <cmath>

#include "BoardFixture.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "game/board/CheckUI.h"
#include "game/board/TipBall.h"
#include "ui/game/ShooterView.h"

namespace {
float deg(double d) {
    return static_cast<float>(d * 3.141592653589793 / 180.0);
}
eng::NotificationCenter* nc() {
    return eng::NotificationCenter::getInstance();
}
}  // namespace

class Turn : public BoardFixture {
protected:
    ShooterView* shooter() { return dynamic_cast<ShooterView*>(board_->getShooterView()); }
    // An aim whose landing cell is `target`, found as a player finds it: by sweeping the aim.
    float aimAt(_Pos target) {
        for (double a = 25.0; a <= 155.0; a += 0.25) {
            board_->updateLaserLineRedian(deg(a));
            if (board_->getExistTipBall() && board_->getTipBall() &&
                board_->getTipBall()->getPos() == target) {
                board_->resetClearTipInfoMap();
                return deg(a);
            }
        }
        ADD_FAILURE() << "no aim lands in " << target.row << "," << target.col;
        return deg(90);
    }
};

TEST_F(Turn, AShotThatClearsNothingEndsItsTurnAfterTheLandingWait) {
    // One red far away keeps the preset red on the board.
    makeBoard({"R B B B B B B B B B B", " B B B B B B B B B B"}, 0, {kindOf("R")});
    ASSERT_NE(shooter(), nullptr);
    ASSERT_NE(shooter()->getWaitShootingBall(), nullptr);
    GameData::getInstance()->setComboNum(4);
    const float aim = aimAt({2, 5});
    clearPosts();
    ASSERT_TRUE(shooter()->shootAt(aim));
    EXPECT_EQ(countOf("shooter_shooter_ball"), 1);
    int frames = 0;
    while (countOf("shooter_create_next_ball") == 0 && frames < 600) {
        step();
        ++frames;
    }
    EXPECT_EQ(countOf("shooter_create_next_ball"), 1);
    EXPECT_GE(frames * kFrame, 0.2f);
    EXPECT_EQ(GameData::getInstance()->getComboNum(), 0);
    EXPECT_EQ(board_->getWaitClearBallCount(), 0);
    EXPECT_EQ(board_->getDropCount(), 0);
    EXPECT_NE(board_->getBall(2, 5), nullptr);  // it stayed where it landed
}

TEST_F(Turn, AMatchClearsAndTheLooseBallsFall) {
    makeBoard({"B B B B B R R B B B B", " . . . . . G . . . ."}, 0, {kindOf("R")});
    ASSERT_TRUE(shooter()->shootAt(aimAt({1, 4})));  // beside the red pair
    ASSERT_TRUE(runTurn());
    EXPECT_EQ(board_->getBall(0, 5), nullptr);
    EXPECT_EQ(board_->getBall(0, 6), nullptr);
    EXPECT_EQ(board_->getBall(1, 5), nullptr);  // the green ball hung from the reds
    // The next ball comes while the fallen ones are still on their way down; every fall ends.
    stepFrames(120);
    EXPECT_GE(countOf("game_add_drop_ball"), 1);
    EXPECT_EQ(countOf("game_add_drop_ball"), countOf("game_sub_drop_ball"));
    EXPECT_EQ(board_->getDropCount(), 0);
    EXPECT_EQ(board_->getWaitClearBallCount(), 0);
}

TEST_F(Turn, ScrollStepsTenUnitsAFrameAndBracketsItself) {
    makeBoard({"B B B B B B B B B B B"}, 0, {kindOf("R")});
    const float target = board_->getLatestMapPositionY();
    GameBoardTestAccess::mapY(board_) = target - 25.f;
    GameBoardTestAccess::mapTargetY(board_) = target;
    clearPosts();
    board_->startMoveMap();
    EXPECT_EQ(countOf("game_add_clear_ball"), 1);
    step();
    EXPECT_FLOAT_EQ(board_->getMapY(), target - 15.f);
    step();
    step();
    EXPECT_FLOAT_EQ(board_->getMapY(), target);  // reached on the third frame
    EXPECT_EQ(countOf("game_sub_clear_ball"), 0);
    step();
    EXPECT_EQ(countOf("game_sub_clear_ball"), 1);  // and stopped on the fourth
    EXPECT_FALSE(GameBoard::mapMoving);
}

TEST_F(Turn, AScrollLayerTakenAwayMidScrollIsLeftOut) {
    makeBoard({"B B B B B B B B B B B"}, 0, {kindOf("R")});
    eng::Node* layer = eng::Node::create();
    board_->addChild(layer);
    board_->addScrollLayer(layer);
    const float target = board_->getLatestMapPositionY();
    GameBoardTestAccess::mapY(board_) = target - 40.f;
    GameBoardTestAccess::mapTargetY(board_) = target;
    clearPosts();
    board_->startMoveMap();
    step();
    EXPECT_FLOAT_EQ(layer->getPositionY(), target - 30.f);
    layer->removeFromParent();  // the board held the only reference
    stepFrames(5);
    EXPECT_FLOAT_EQ(board_->getMapY(), target);
    EXPECT_FLOAT_EQ(board_->getBallParent()->getPositionY(), target);
    EXPECT_EQ(countOf("game_sub_clear_ball"), 1);
    EXPECT_FALSE(GameBoard::mapMoving);
}

TEST_F(Turn, CountersNeverGoBelowZeroAndNeverEndATurnEarly) {
    makeBoard({"B B B B B B B B B B B"}, 0, {kindOf("R")});
    eng::Random::seed(7);
    int expected = 0;
    for (int i = 0; i < 200; ++i) {
        if (eng::random_0_1()) {
            nc()->postNotification("game_add_clear_ball");
            ++expected;
        } else {
            nc()->postNotification("game_sub_clear_ball");
            expected = std::max(0, expected - 1);
        }
        ASSERT_EQ(board_->getWaitClearBallCount(), expected);
        ASSERT_GE(board_->getDropCount(), 0);
    }
    nc()->postNotification("game_sub_drop_ball");
    EXPECT_EQ(board_->getDropCount(), 0);
    EXPECT_GE(logCount("never started"), 1);
    // While one clear still runs, a turn's end never hands out a ball.
    GameBoardTestAccess::turnActive(board_) = true;
    while (board_->getWaitClearBallCount() < 1) nc()->postNotification("game_add_clear_ball");
    while (board_->getWaitClearBallCount() > 1) nc()->postNotification("game_sub_clear_ball");
    clearPosts();
    board_->checkFinishSwicthStates();
    stepFrames(60);
    EXPECT_EQ(countOf("shooter_create_next_ball"), 0);
    nc()->postNotification("game_sub_clear_ball");
    stepFrames(60);
    EXPECT_EQ(countOf("shooter_create_next_ball"), 1);
}

TEST_F(Turn, NoGameOverWhileTheEnergyBallIsOnItsWay) {
    makeBoard({"B B B B B B B B B B B"}, 0, {kindOf("R")});
    shooter()->setRetainCount(0);
    shooter()->setWaitInsertEnergy(true);
    board_->updateRetain();
    clearPosts();
    board_->onSecondClearFinish();
    nc()->postNotification("game_add_drop_ball");
    nc()->postNotification("game_sub_drop_ball");
    EXPECT_EQ(countOf("game_game_over\t"), 0);
    shooter()->setWaitInsertEnergy(false);
    board_->onSecondClearFinish();
    EXPECT_EQ(countOf("game_game_over\t"), 1);
    nc()->postNotification("game_game_over\t");
    EXPECT_TRUE(board_->getLevelEnded());
    EXPECT_TRUE(GameData::getInstance()->getIsGameOver());
}

TEST_F(Turn, TheGoalMetEndsTheLevel) {
    makeBoard({". . . . R . R . . . ."}, 0, {kindOf("R")});
    ASSERT_TRUE(shooter()->shootAt(aimAt({0, 5})));
    ASSERT_TRUE(runTurn());
    EXPECT_EQ(countOf("game_game_task_finish"), 1);
    EXPECT_GE(countOf("game_game_over\t"), 1);
    EXPECT_TRUE(board_->getLevelEnded());
}

TEST_F(Turn, ABoardTornDownMidTurnLeavesNothingBehind) {
    makeBoard({"B B B B B R R B B B B", " . . . . . G . . . ."}, 0, {kindOf("R"), kindOf("R")});
    ASSERT_TRUE(shooter()->shootAt(aimAt({1, 4})));
    stepFrames(14);  // landed, clearing
    board_->removeFromParent();
    board_ = nullptr;
    stepFrames(120);
    // A new board starts from nothing and finishes its own turn.
    makeBoard({"R B B B B B B B B B B"}, 0, {kindOf("R")});
    EXPECT_EQ(board_->getWaitClearBallCount(), 0);
    EXPECT_EQ(board_->getDropCount(), 0);
    ASSERT_TRUE(shooter()->shootAt(aimAt({1, 5})));
    EXPECT_TRUE(runTurn());
}

// A handler that tears the board down while a notification it observes is being posted: the post
// skips the board's own handler when the board went first, nothing calls into the freed board or
// its balls, and not one of their observers is left behind.
TEST_F(Turn, ABoardDestroyedInsideAPostItObservesLeavesNoObserverBehind) {
    // A first board brings in the game manager and the ad services, which keep their observers.
    makeBoard({"R"});
    board_->removeFromParent();
    board_ = nullptr;
    stepFrames(1);
    for (const bool spyFirst : {true, false}) {
        SCOPED_TRACE(spyFirst ? "the spy observes before the board" : "the spy observes after the board");
        eng::Node* spy = eng::Node::create();
        spy->retain();
        const size_t before = nc()->observerCount();
        int calls = 0;
        auto tearDown = [this, &calls](eng::Ref*) {
            ++calls;
            if (!board_) return;
            GameMgr::getInstance()->setGameBoard(nullptr);
            board_->removeFromParent();  // the scene held the only reference
            board_ = nullptr;
        };
        if (spyFirst) nc()->addObserver(spy, tearDown, "game_add_clear_ball");
        makeBoard({"B B B B B R R B B B B", " . . . . . G . . . ."}, 0, {kindOf("R")});
        if (!spyFirst) nc()->addObserver(spy, tearDown, "game_add_clear_ball");
        EXPECT_GT(nc()->observerCount(), before + 1);  // the board's and its balls'
        nc()->postNotification("game_add_clear_ball");
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(board_, nullptr);
        stepFrames(2);
        EXPECT_EQ(nc()->observerCount(), before + 1);  // the spy's alone
        nc()->removeAllObservers(spy);
        spy->release();
    }
    // The next board plays a turn from nothing.
    makeBoard({"R B B B B B B B B B B"}, 0, {kindOf("R")});
    ASSERT_TRUE(shooter()->shootAt(aimAt({1, 5})));
    EXPECT_TRUE(runTurn());
}

TEST_F(Turn, AShotWithoutALandingCellIsHandedBack) {
    makeBoard({"B B B B B B B B B B B"}, 0, {kindOf("R")});
    BaseBall* ball = shooter()->getWaitShootingBall();
    board_->resetClearTipInfoMap();
    clearPosts();
    nc()->postNotification("shooter_shooter_ball", ball);
    EXPECT_EQ(countOf("shooter_create_next_ball"), 1);
    EXPECT_EQ(board_->getWaitClearBallCount(), 0);
}

TEST_F(Turn, HelmsTurnTheirNeighboursAndArrowsFlipAtTheTurnsEnd) {
    // An even helm turns clockwise: the ball on its left goes up-left, and so on round.
    makeBoard({"R B B B B B B B B B R", " B B G 18 Y B B B B B", "B B B P B B B B B B B",
               " B B B B B B B B B B", "15 . . . . . . . . . ."},
              0, {kindOf("R")}, true);
    BaseBall* left = board_->getBall(1, 2);
    BaseBall* right = board_->getBall(1, 4);
    BaseBall* arrow = board_->getBall(4, 0);
    ASSERT_EQ(arrow->getBallValue(), 0);
    board_->setAlreadySwicthBallState(false);
    clearPosts();
    nc()->postNotification("game_add_clear_ball");
    nc()->postNotification("game_sub_clear_ball");  // a turn's clears are over: the switches run
    EXPECT_TRUE(board_->getWaitRotateHelm());
    stepFrames(40);
    EXPECT_FALSE(board_->getWaitRotateHelm());
    EXPECT_EQ(board_->getBall(0, 3), left);  // left (1,2) -> up-left (0,3)
    EXPECT_EQ(left->getPos(), _Pos(0, 3));
    EXPECT_EQ(board_->getBall(2, 4), right);  // right (1,4) -> down-right (2,4)
    EXPECT_EQ(arrow->getBallValue(), 3);      // left becomes right
    EXPECT_EQ(countOf("shooter_create_next_ball"), 1);
}

TEST_F(Turn, AHelmAtTheEdgeTurnsItsBallsOnlyThroughCellsOfTheGrid) {
    makeBoard({"18 R . . . . . . . . .", " B . . . . . . . . ."}, 0, {kindOf("R")}, true);
    BaseBall* r = board_->getBall(0, 1);
    BaseBall* b = board_->getBall(1, 0);
    board_->setAlreadySwicthBallState(false);
    nc()->postNotification("game_add_clear_ball");
    nc()->postNotification("game_sub_clear_ball");
    stepFrames(40);
    // Its places in the grid are right (0,1) and lower-right (1,0): the two balls swap.
    EXPECT_EQ(board_->getBall(1, 0), r);
    EXPECT_EQ(board_->getBall(0, 1), b);
    EXPECT_EQ(ballsOnBoard(), 3);
}

TEST_F(Turn, ANextBallHeldBackByLateClearsComesOnceTheyEnd) {
    makeBoard({"R B B B B B B B B B B"}, 0, {kindOf("R")});
    GameData::getInstance()->setAlreadyRandom(true);  // this turn's colours already changed
    nc()->postNotification("game_add_clear_ball");
    clearPosts();
    board_->onSwitchRandomColorBallsFinish(0.f);
    EXPECT_EQ(countOf("shooter_create_next_ball"), 0);
    nc()->postNotification("game_sub_clear_ball");
    EXPECT_EQ(countOf("shooter_create_next_ball"), 1);
}

TEST_F(Turn, AnAirBallOnThePathAndBesideTheLandingBurstsAndWhatHungFromItFalls) {
    // The red hangs from the air ball alone. The aim to the cell beside both passes the air ball
    // and lands beside it, so the preview lifts it out of the grid for the group search twice.
    makeBoard({"G G . . . A . . . G G", " . . . . R . . . . ."}, 0, {kindOf("R")});
    const float aim = aimAt({1, 5});
    ASSERT_NE(board_->getBall(0, 5), nullptr) << "the aim preview left the air ball in the grid";
    ASSERT_TRUE(shooter()->shootAt(aim));
    ASSERT_TRUE(runTurn());
    stepFrames(120);
    EXPECT_EQ(board_->getBall(0, 5), nullptr) << "the landing bursts the air ball beside it";
    EXPECT_EQ(board_->getBall(1, 4), nullptr) << "the red it held falls";
    EXPECT_EQ(board_->getBall(1, 5), nullptr) << "the shot, held by nothing, falls";
    EXPECT_EQ(board_->getWaitClearBallCount(), 0);
    EXPECT_EQ(board_->getDropCount(), 0);
}

TEST_F(Turn, TheComboRisesOncePerClearingShotAndEndsWithAShotThatClearsNothing) {
    // Each clearing shot takes three balls in two waves; only the first wave may raise the combo.
    // The third lands between two lone balls of two colours: whatever its colour, it clears nothing.
    makeBoard({"R R B Y B Y B Y B G G"}, 0, {kindOf("R"), kindOf("G")});
    GameData::getInstance()->setComboNum(0);
    struct ShotCase {
        _Pos cell;
        int cleared, combo;
    };
    for (const ShotCase& c : {ShotCase{{1, 0}, 3, 1}, ShotCase{{1, 9}, 3, 2}, ShotCase{{1, 4}, 0, 0}}) {
        for (int i = 0; i < 300 && !shooter()->canOprate(); ++i) step();
        ASSERT_TRUE(shooter()->shootAt(aimAt(c.cell))) << c.cell.col;
        ASSERT_TRUE(runTurn()) << c.cell.col;
        EXPECT_EQ(board_->getClearedThisShot(), c.cleared) << c.cell.col;
        EXPECT_EQ(GameData::getInstance()->getComboNum(), c.combo) << c.cell.col;
    }
    EXPECT_FALSE(board_->isTurnActive());
}

TEST_F(Turn, AColourShotBesideAnOpenBlackHoleIsSwallowedAndNotPlaced) {
    makeBoard({"B B B 8 B B B B B B B"}, 0, {kindOf("R")});
    BaseBall* shot = shooter()->getWaitShootingBall();
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(shooter()->shootAt(aimAt({1, 3})));  // below the hole and the blue beside it
    ASSERT_TRUE(runTurn());
    EXPECT_EQ(board_->getBall(1, 3), nullptr);
    EXPECT_EQ(ballsOnBoard(), 11);
    EXPECT_EQ(board_->getWaitClearBallCount(), 0);
}

TEST_F(Turn, WhileBallsFallTheSidePanelTakesNoTouch) {
    makeBoard({"B B B B B B B B B B B"}, 0, {kindOf("R")});
    stepFrames(30);  // the panel has slid in
    CheckUI* panel = board_->getCheckUI();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    eng::ui::Button* magnifier = panel->getMagnifierButton();
    ASSERT_NE(magnifier, nullptr);
    const eng::Vec2 at = magnifier->convertToWorldSpace(
        eng::Vec2(magnifier->getContentSize().width / 2.f, magnifier->getContentSize().height / 2.f));
    auto tap = [&] {
        touchDown(1, at);
        step();
        touchUp(1, at);
        step();
    };
    // Two falls overlap; the panel opens again only when the last has ended.
    nc()->postNotification("game_add_drop_ball");
    nc()->postNotification("game_add_drop_ball");
    tap();
    EXPECT_FALSE(panel->getWatchAll());
    nc()->postNotification("game_sub_drop_ball");
    tap();
    EXPECT_FALSE(panel->getWatchAll());
    nc()->postNotification("game_sub_drop_ball");
    tap();
    EXPECT_TRUE(panel->getWatchAll()) << "the whole-board view opens once nothing falls";
}
