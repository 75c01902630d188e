#pragma once

class GameBoard;

// The level's end on the board: the win with its banner, the drop of every ball left and the
// leftover-ball bonus up to the win dialog; the loss with the revive offer and the fail dialog; and
// the developer pass and fail. Each win step runs once per board.
class BoardLevelEnd {
public:
    explicit BoardLevelEnd(GameBoard& board) : board_(board) {}

    void onGameOver();
    void onOneKeyPass();
    void onOneKeyFail();
    void showFailDialog();
    void onSkipWinAnim();
    void onSettleShooterBallFinish();
    void onReviveFinish();  // a revive gave shots: the level goes on
    bool allowRevive() const;
    void playYouWinAnim();
    void playGameWinDropBallsAnim();
    void onWinDropBallsFinish();
    void onShooterBallSettle(float dt);
    void settleShooterBallFinish();
    void windupRetainBalls();

    bool getLevelEnded() const { return levelEnded_; }
    bool getWinDropStarted() const { return winDropStarted_; }
    bool getWindupStarted() const { return windupStarted_; }
    int getBonusScore() const { return bonusScore_; }
    // The revive dialog is open: a second loss waits for it instead of offering another.
    bool getWaitReviveState() const { return waitReviveState_; }
    void setWaitReviveState(bool waiting) { waitReviveState_ = waiting; }

private:
    void endLevel(bool won);
    void decideLevelEnd();

    GameBoard& board_;
    bool levelEnded_ = false;
    bool youWinPlayed_ = false;
    bool winDropStarted_ = false;
    bool windupStarted_ = false;
    int settlePending_ = 0;
    bool settleFinishStarted_ = false;
    int bonusScore_ = 0;
    float bonusAngle_ = 90.f;
    bool waitReviveState_ = false;
};
