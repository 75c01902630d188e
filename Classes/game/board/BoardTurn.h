#pragma once

#include <vector>

#include "game/balls/BallTypes.h"

class BaseBall;
class GameBoard;

// The turn barrier: it counts the clears, falls and colour changes a shot sets off and, once all have
// ended, closes the turn in its order: the scroll, the recheck of balls that changed colour, the fly
// sprites, the end-of-turn switches of helms and arrows (once a turn), the random colours (once a
// turn) and then the next ball, or the level's end.
class BoardTurn {
public:
    explicit BoardTurn(GameBoard& board) : board_(board) {}

    void onAddClearBall() { ++WaitClearBallCount; }
    void onRemoveClearBall();  // the barrier: every clear's end comes back here
    void onAddDropBall();
    void onRemoveDropBall();
    void onAddRandomColorAnim() { ++randomColorAnims; }
    void onSubRandomColorAnim();
    void onExistDropFlag() { propClearPending = true; }
    void onChangeBall(const BaseBall& ball);  // its cell is matched again once the clears end

    void onFirstClearFinish();
    void onSecondClearFinish();
    void startSwicthBallStates();
    void rotateHelmBalls();
    void switchArrowBalls();
    void checkFinishSwicthStates();
    void switchRandomColorBalls();
    void onSwitchRandomColorBallsFinish(float dt);
    void postNextBall();
    bool isDropBallsFinish() const;  // no drop, clear or colour change runs

    void setTurnActive(bool active) { turnActive = active; }  // from a launch until the turn has settled
    bool isTurnActive() const { return turnActive; }
    int getWaitClearBallCount() const { return WaitClearBallCount; }
    void setWaitClearBallCount(int count) { WaitClearBallCount = count; }
    int getDropCount() const { return dropCount; }
    int getRandomColorAnims() const { return randomColorAnims; }
    bool getWaitRotateHelm() const { return WaitRotateHelm; }
    void setWaitRotateHelm(bool wait) { WaitRotateHelm = wait; }
    bool getWaitSwicthArrow() const { return WaitSwicthArrow; }
    void setWaitSwicthArrow(bool wait) { WaitSwicthArrow = wait; }
    bool getAlreadySwicthBallState() const { return AlreadySwicthBallState; }
    void setAlreadySwicthBallState(bool done) { AlreadySwicthBallState = done; }

private:
    friend class GameBoardTestAccess;

    bool scrollCheck();  // true when a scroll toward the rows in use has started

    GameBoard& board_;
    int WaitClearBallCount = 0;  // running clears and board actions
    int dropCount = 0;           // running falls, energy dots and slot fills
    int randomColorAnims = 0;    // running random-colour changes
    bool propClearPending = false;
    bool turnActive = false;
    bool nextBallPending = false;  // the turn ended while clears still ran: the next ball is owed
    bool WaitRotateHelm = false, WaitSwicthArrow = false, AlreadySwicthBallState = false;
    int helmsTurning = 0;
    int firstVisibleRow = 0;                 // the first row at least partly on screen
    std::vector<BaseBall*> switchDropBalls;  // balls to test for falling after the helms turned
    std::vector<_Pos> changedCells;          // cells of balls that changed colour this turn
};
