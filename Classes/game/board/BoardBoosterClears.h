#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/balls/BallTypes.h"

class BaseBall;
class BoardGrid;
class GameBoard;
namespace eng {
class Node;
}

// The boosters' clears and the effects special balls have on other balls: which balls the laser,
// lightning, clear-colour and bomb boosters hit and in which clear wave, the arrow's line, the force
// ball's recolouring, draw balls taking a cleared ball's colour, the fly sprites freed by spirit balls
// (they wait for the turn's clears, then fly to a weighted target), the start booster's light balls
// and the big gold ball's pull on the ball layer. What they hit joins the match's clear waves.
class BoardBoosterClears {
public:
    explicit BoardBoosterClears(GameBoard& board);
    BoardBoosterClears(const BoardBoosterClears&) = delete;
    BoardBoosterClears& operator=(const BoardBoosterClears&) = delete;

    void clearBallsByPropBomb(BaseBall* ball);
    void clearBallsByPropLighting(BaseBall* ball);
    void clearBallsByPropClearColor(BaseBall* ball);
    void clearBallsByPropLaser(BaseBall* ball);
    void calculatePropClearBalls(BaseBall* ball);  // one ball hit by a booster joins the power waves
    void addDirectClearBalls(_Pos cell, int dir);  // an arrow's line from its cell
    void forceColorBalls(const std::vector<_Pos>& cells, int colourId);
    // The cells on the laser's straight path up to the top of the window, by row then column.
    std::vector<_Pos> getLaserPosVec(float angle) const;
    void drawToColorBall(eng::Ref* ball);  // draw balls beside a cleared colour ball take its colour

    void onAddWaitFlySprite(eng::Ref* sprite);
    void playFlySpriteAnim();      // every waiting fly sprite takes off
    BaseBall* getSpriteHitBall();  // a waiting fly sprite's target; null: it flies off the top
    void playSpriteHitAnim(BaseBall* ball);
    size_t getWaitingSpriteCount() const { return waitingSprites_.size(); }

    void onAddLightBall(eng::Ref* icon);  // the start booster turns two low colour balls into lightning
    void onBigGoldOffset(const eng::Vec2& offset);

private:
    BoardGrid& grid() const;
    void startPropBall(BaseBall* b);
    void hitByProp(BaseBall* b, bool byBomb);
    void flySprite(eng::Node* sprite);

    GameBoard& board_;
    std::vector<eng::WeakRef<eng::Node>> waitingSprites_;  // fly sprites of this turn, on the ball layer
    int spriteRows_ = 10;  // the bottom rows a fly sprite aims at: more on a taller window
};
