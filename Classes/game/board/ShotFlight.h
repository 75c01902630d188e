#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/balls/BallTypes.h"

class BaseBall;
class GameBoard;

// The shot on the board: the launch of the shooter's ball along the last aim, the air balls it
// bursts on the way, the landing in its cell with the shake around it, and the hand-over to the
// match. The match counts what the shot clears; the launch starts its count afresh.
class ShotFlight {
public:
    explicit ShotFlight(GameBoard& board) : board_(board) {}

    void beginShooterBall(BaseBall* ball);
    bool isHeadOverBall(BaseBall* ball);  // true when nothing holds the ball to the top
    void playBallsVibrateAnim(BaseBall* ball);
    void clrClearBallInfo(const std::string& name);
    void playComboAnim(const eng::Vec2& position);

    const std::vector<std::string>& getClearBallInfo() const { return ClearBallInfo; }
    void setClearBallInfo(std::vector<std::string> info) { ClearBallInfo = std::move(info); }

private:
    BaseBall* blackHoleBeside(BaseBall* ball, _Pos cell) const;
    void onFlightStep(float travelled, float pathLength);
    void afterLanding(BaseBall* ball, BaseBall* blackHole);

    GameBoard& board_;
    eng::Vec2 landingPosition;  // the landing cell's centre on the ball layer, taken at launch
    std::vector<std::string> ClearBallInfo;
    // The air balls the flying shot bursts: taken from the aim at launch, so a later aim cannot
    // change what the ball in flight passes through.
    std::vector<eng::WeakRef<BaseBall>> shotAirBalls;
    std::deque<float> shotAirDistances;
};
