#pragma once

#include <functional>

#include "engine/base/Ref.h"

class BaseBall;
class CsbNode;
class GameBoard;
namespace eng {
class ClippingNode;
class EventListenerTouchOneByOne;
}  // namespace eng

// The level's opening on the board: the slide of the ball layer into place (a touch doubles the
// game's speed until it ends), the goal banner, the tutorial card, and the entrance of the shooter,
// the energy slot and the vortex that takes in fallen balls.
class BoardLevelStart {
public:
    explicit BoardLevelStart(GameBoard& board) : board_(board) {}

    void playGameBroadLoadAnim();
    void addSpeedListener();
    void removeSpeedListener();
    void onBallsMapMoveFinish();
    void playTargetTypeAnim();
    void onTargetTypeAnimFinish();
    void showShooter();
    void hideShooter();
    void addPowerSlotView();
    void playVortexAnim();
    void showVortex();
    void hideVortex();
    void playAbsorbBallAnim(BaseBall* ball, std::function<void()> callback);
    void playVortexLightAnim();

    bool isSliding() const { return sliding_; }
    bool getSpeedUpArmed() const { return speedListener_.get() != nullptr; }
    CsbNode* getVortexNode() const { return vortexNode_; }
    bool hasOpened() const { return opened_; }

private:
    void placeWithoutSlide();

    GameBoard& board_;
    eng::WeakRef<eng::EventListenerTouchOneByOne> speedListener_;
    bool sliding_ = false;
    bool slideStarted_ = false;
    bool slideFinished_ = false;
    bool opened_ = false;
    eng::WeakRef<CsbNode> vortexNode_;
    eng::WeakRef<eng::ClippingNode> vortexClip_;
    eng::WeakRef<CsbNode> vortexLight_;
};
