#pragma once

#include <deque>
#include <vector>

#include "engine/base/Singleton.h"

class GameBoard;
class BoardShooter;

// Chooses the shooter's next ball: the level's preset queue first (a preset colour only while
// that colour is on the visible board), then a colour of the board by the level's colour rule.
// The board and the shooter register themselves while they are on screen.
class BallKindMgr {
public:
    static BallKindMgr* getInstance();

    virtual int getUsedBallState() const { return UsedBallState; }
    virtual void setUsedBallState(int state) { UsedBallState = state; }
    virtual std::vector<int> getPreNextKinds() const {
        return std::vector<int>(preNextKinds.begin(), preNextKinds.end());
    }
    virtual void setPreNextKinds(const std::vector<int>& kinds);

    void setGameBoard(GameBoard* board) { board_ = board; }
    GameBoard* getGameBoard() const { return board_; }
    void setShooterView(BoardShooter* shooter) { shooter_ = shooter; }
    void setMaxCheckRow(int rows) { maxCheckRow = rows; }

    int getNextKind();  // a kind word the factory can build, or 0 without a board or a shooter
    std::vector<int> getGameBoardAllColors(bool allRows) const;
    std::vector<int> getColorValueVecByLogicOne() const;
    std::vector<int> getColorValueVecByLogicTwo() const;
    std::vector<int> getColorValueVecByLogicThree() const { return getColorValueVecByLogicOne(); }
    std::vector<int> getColorValueVecByLogicFour() const { return getColorValueVecByLogicTwo(); }
    std::vector<int> getShooterViewAllColors() const;
    const std::vector<int>& getColorBag() const { return colorBag; }

    virtual ~BallKindMgr() = default;

private:
    friend class eng::Singleton<BallKindMgr>;
    BallKindMgr() = default;
    int takeFromBag();

    GameBoard* board_ = nullptr;
    BoardShooter* shooter_ = nullptr;
    int maxCheckRow = 11;
    std::deque<int> preNextKinds;
    std::vector<int> colorBag;
    int UsedBallState = 0;
};
