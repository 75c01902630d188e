#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "ui/base/BaseView.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng
class BaseBall;
class BoardEnergySlot;
class GameBoard;

// What the board and the balls ask of the play screen's views. The views themselves (the shooter,
// the energy slot, the floating scores, the top bar and the booster bar) live with the play screen
// above the board and implement these; the board places and drives them through the calls below
// and knows nothing else of them. Each is a view, so the board can add, show, scale and animate it.

// The shooter the board builds: its shots left, its current ball, the ring's balls, and the calls the
// board makes when a turn starts or ends, at the level's end and for its extra shots.
class BoardShooter : public BaseView {
public:
    virtual void setGameBoard(GameBoard* board) = 0;
    virtual void setPowerSlotView(BoardEnergySlot* slot) = 0;
    virtual void setOprateState(bool canOperate) = 0;  // false holds touches and the energy slot off
    virtual int getRetainCount() const = 0;            // shots left
    virtual void setRetainCount(int count) = 0;        // at 0 the ring is emptied
    virtual void setLeftBalls(int count) = 0;
    virtual void setSwapAnimTime(float seconds) = 0;
    virtual bool getWaitInsertEnergy() const = 0;  // an energy ball is on its way into the ring
    virtual BaseBall* getWaitShootingBall() const = 0;
    virtual eng::Vec2 getTouchWp() const = 0;
    virtual std::vector<BaseBall*> getBallVec() const = 0;
    virtual void setNotShooter(bool notShooter) = 0;
    virtual BaseBall* popShooterBall(bool forSlot) = 0;
    virtual void loadNextShooterBall() = 0;
    virtual void switchToNormalBall() = 0;
    virtual void playStartPropAnim() = 0;                          // the level's start boosters, then ready
    virtual void playAddBallAnim(eng::Node* from, int count) = 0;  // +count shots flying in from a node
};

// The energy slot the board builds beside the shooter; cleared and dropped balls charge it.
class BoardEnergySlot : public BaseView {
public:
    virtual void setGameBoard(GameBoard* board) = 0;
    virtual void setShooterView(BoardShooter* shooter) = 0;
    virtual void showSlot() = 0;
    virtual void hideSlot() = 0;
    virtual bool getOriginVisible() const = 0;  // shown before the board hid it
    virtual bool fill() const = 0;              // full: the energy ball is due
    virtual void chargeFullPower() = 0;
    // Commits charge; false, with nothing changed, when the level is over, the slot hidden or full.
    virtual bool hasSwallow(float amount) = 0;
    virtual void swallowClearDot(eng::Node* ball, bool bomb) = 0;
};

// The floating scores the board builds over its balls.
class BoardScorePool : public BaseView {
public:
    virtual void playAddScoreAnim(eng::Node* ball, int score, int fontIndex, bool drop) = 0;
};

// The play screen's top bar: the goal counter and the goal icon the saved dragons fly to.
class BoardTopBar : public BaseView {
public:
    virtual void setRetainNum(int count) = 0;
    virtual void setLoongAllNum(int count) = 0;
    virtual eng::Sprite* getTaskIcon() const = 0;
};

// The play screen's booster bar, which the board slides in and out.
class BoardBoosterBar : public BaseView {
public:
    virtual void show() = 0;
    virtual void hide() = 0;
};

// Where the board gets these views: it builds the shooter, the energy slot and the floating scores
// here, and finds the shooter, the top bar and the booster bar that are registered with the game
// manager. get() is defined with the views, above the board.
class PlayViews {
public:
    static PlayViews* get();

    virtual BoardShooter* createShooterView() = 0;
    virtual BoardEnergySlot* createPowerSlotView() = 0;
    virtual BoardScorePool* createScoreUI() = 0;

    virtual BoardShooter* getShooterView() const = 0;
    virtual void setShooterView(BoardShooter* shooter) = 0;  // registers it (or null) with the manager
    virtual BoardTopBar* getTopView() const = 0;
    virtual BoardBoosterBar* getPropView() const = 0;

protected:
    virtual ~PlayViews() = default;
};
