#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "game/balls/BallTypes.h"

class BaseBall;
class BoardGrid;
class GameBoard;

// The board's match and drop resolution: which balls a hit touches (the same-colour group of a
// colour shot, the special balls around a landing, the chains dying power balls set off), the two
// queues of clear waves they wait in, the clear step that takes the front wave of each queue every
// tick, and the balls left hanging by nothing, which fall. It counts the balls this shot clears.
class BoardMatch {
public:
    using Wave = std::vector<BaseBall*>;
    using Waves = std::deque<Wave>;

    explicit BoardMatch(GameBoard& board) : board_(board) {}
    ~BoardMatch();  // lets go of the balls still waiting to fall
    BoardMatch(const BoardMatch&) = delete;
    BoardMatch& operator=(const BoardMatch&) = delete;

    // Wave i of `from` joins the end of wave i of `into`; waves beyond `into`'s are appended.
    static void mergeWaves(Waves& into, Waves&& from);

    void clearBallsVecCheck();
    void clearNotDropBallsState();
    void clearBalls(BaseBall* ball);
    Waves getWillClearColorBallsVec(BaseBall* ball, int threshold, bool resetChecks);
    Waves getWillClearPowerBallsVec(BaseBall* ball, bool takeAll);
    std::vector<std::vector<_Pos>> getSameColorBallPosVec(BaseBall* tip, int threshold);
    void startClearBalls();
    void stopClearBalls();
    void onClearBalls2();  // one clear step
    void clearAroundGoldBalls(_Pos cell);
    void clearAroundCloudStates(_Pos cell);
    bool isTied(BaseBall* ball) const;
    bool waitClear(BaseBall* ball) const;
    bool isClearBallsFinish() const;
    void updateDropBalls(const std::vector<BaseBall*>& removed);
    std::vector<BaseBall*> getWillDropOverHeadBalls(const std::vector<BaseBall*>& removed);
    void dealDropPowerBall(BaseBall* ball);
    void queueDropBall(BaseBall* ball);  // once; held until its fall starts in the next clear step

    // What the boosters, the colour changes and the big gold blast add to the queues.
    void queueColorWaves(Waves&& waves) { mergeWaves(colorWaves_, std::move(waves)); }
    void queuePowerWaves(Waves&& waves) { mergeWaves(powerWaves_, std::move(waves)); }
    void addToFirstPowerWave(BaseBall* ball);  // a first wave is made when the queue is empty
    void pushFrontPowerWave(Wave wave) { powerWaves_.push_front(std::move(wave)); }
    void appendPowerWave(Wave wave) { powerWaves_.push_back(std::move(wave)); }
    void openPowerWaves(size_t count);  // the power queue has at least `count` waves, empty ones added
    void addToPowerWave(size_t index, BaseBall* ball) { powerWaves_[index].push_back(ball); }
    void forgetCell(_Pos cell);  // the ball of an emptied cell leaves every wave it waits in

    // The balls this shot has cleared; the combo grows once a shot, at the first clear step after one.
    void resetShotClears() {
        clearedThisShot_ = 0;
        comboCounted_ = false;
    }
    void countCleared() { ++clearedThisShot_; }
    int getClearedThisShot() const { return clearedThisShot_; }

    // Fly sprites in flight hold the clear step.
    int getFlyingSprites() const { return flyingSprites_; }
    void setFlyingSprites(int n) { flyingSprites_ = n; }
    void changeFlyingSprites(int by) { flyingSprites_ += by; }  // +1 at a take-off, -1 at a landing

    const Waves& getColorWaves() const { return colorWaves_; }
    const Waves& getPowerWaves() const { return powerWaves_; }
    const std::vector<BaseBall*>& getDropQueue() const { return dropQueue_; }

private:
    BoardGrid& grid() const;
    void strike(BaseBall* b, Wave& next);

    GameBoard& board_;
    Waves colorWaves_;
    Waves powerWaves_;
    std::vector<BaseBall*> dropQueue_;       // retained until their fall starts
    std::vector<BaseBall*> dropPowerBalls_;  // loose balls that burst as they fall
    int flyingSprites_ = 0;
    int clearedThisShot_ = 0;
    bool comboCounted_ = false;
};
