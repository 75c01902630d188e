#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/balls/BallTypes.h"

class BaseBall;
class CsbNode;
class GameBoard;
namespace eng {
class Node;
}

// The nyan goal: the spirit that hangs below the balls and, after each turn, flies through the
// empty cells to the highest one it can reach; the rows five below it are squeezed out of the board
// as it flies, and the board scrolls with it. It wins the level when it stands in row 0.
class NyanGoal {
public:
    explicit NyanGoal(GameBoard& board) : board_(board) {}

    void build(int mapRows);  // the nyan's layer, frame and clouds below a map of `mapRows` rows
    void show();              // the nyan comes in with the level's opening

    std::vector<_Pos> getNyanFlyPath() const;
    bool checkAndMoveNyan();  // whether the nyan takes over the turn (it flies, or the board scrolls to it)
    void startNyanMove(std::function<void()> done);  // `done` runs once, when the nyan rests
    void playNyanMoveAnim();
    void playNyanWaitAnim();
    void stopNyanWaitAnim(std::function<void()> done);
    void addSqueezeDropBall(BaseBall* ball);
    void onWaitSqueezingLightRemoved(float dt);
    void playNyanWinAnim();

    CsbNode* getNyanNode() const { return nyanNode_; }
    CsbNode* getFlySpirit2Node() const { return flySpirit2Node_; }
    const std::vector<_Pos>& getNyanPath() const { return nyanPath_; }
    const eng::Vec2& getNyanStartPos() const { return nyanStartPos_; }
    bool getNyanWinPlayed() const { return nyanWinPlayed_; }

private:
    bool nyanStays() const;
    void squeezeBelowNyan(eng::Node* nyan);

    GameBoard& board_;
    eng::Vec2 nyanStartPos_;
    std::vector<_Pos> nyanPath_;
    eng::WeakRef<eng::Node> nyanLayer_;
    eng::WeakRef<CsbNode> nyanNode_;
    eng::WeakRef<CsbNode> flySpirit2Node_;
    eng::WeakRef<eng::Node> nyanFrameBg_;
    eng::WeakRef<eng::Node> squeezeLight_;
    float squeezeLightTime_ = 0.f;
    bool squeezeLightRunning_ = false;
    std::vector<BaseBall*> squeezeDropBalls_;  // squeezed in this step, handed to the drops at its end
    bool nyanWinPlayed_ = false;
};
