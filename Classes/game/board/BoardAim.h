#pragma once

#include <deque>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/balls/BallTypes.h"
#include "game/board/AimPredictor.h"
#include "game/board/BoardGeometry.h"

class BaseBall;
class CsbNode;
class GameBoard;
class TipBall;

// The aim on the board: the prediction of the shooter's current aim (its reflected path, its
// length for the aim line, the air balls it passes), the landing tip in the cell it lands in, the
// clear-range tips over the balls that landing would clear, the observe-mode hint, and the pool
// of hidden tip balls the boosters' previews borrow.
class BoardAim {
public:
    explicit BoardAim(GameBoard& board) : board_(board) {}

    void updateLaserLineRedian(float angle);
    bool checkImpact(float angle, float originX);
    float getShooterDistance(float angle, const eng::Vec2& rel) const;
    std::vector<int> getContactAreaId(float angle, const eng::Vec2& rel) const;
    TipBall* createTipBall(int row, int col);
    TipBall* createTipBall(int row, int col, const std::vector<int>& dirs);
    void showClearRangeTipBalls();
    void showLaserClearRangeTipBalls();
    void clearClearRangeTipBalls();
    void resetClearTipInfoMap();
    void closeTipBall();
    void setClearTipState(const _Pos& pos, bool state);
    bool isCrossBalls(_Pos from, _Pos to) const;
    void showSlideTipAnim();
    void hideSlideTipAnim();
    TipBall* popTipBallFromPool();
    void pushTipBallToPool(TipBall* tip);
    std::vector<_Pos> previewClears() const;
    std::vector<_Pos> previewDrops(const std::vector<_Pos>& cleared) const;
    eng::Vec2 getShotOrigin() const;

    bool getTipBallVisible() const { return TipBallVisible; }
    void setTipBallVisible(bool visible);
    TipBall* getTipBall() const { return TipBall_; }
    void setTipBall(TipBall* tip) { TipBall_ = tip; }
    bool getExistTipBall() const { return ExistTipBall; }
    void setExistTipBall(bool exists) { ExistTipBall = exists; }

    float getAimAngle() const { return aimAngle; }
    float getAimDistance() const { return aimDistance; }
    bool getAimBounced() const { return aimBounced; }
    void setAimBounced(bool bounced) { aimBounced = bounced; }
    float getAimOriginY() const { return aimOriginY; }
    float getWallSpan() const { return wallSpan; }
    BaseBall* getContactBall() const { return contactBall; }
    void setContactBall(BaseBall* ball) { contactBall = ball; }
    void setRecordAirBalls(bool record) { recordAirBalls = record; }
    const std::vector<BaseBall*>& getAirBallsOnPath() const { return airBallsOnPath; }
    const std::deque<float>& getAirBallDistances() const { return airBallDistances; }
    const board::AimResult& getLastAim() const { return lastAim; }

private:
    void applyAim(const board::AimResult& r);
    void placeLandingTip(_Pos cell);
    void markAndShowPreview(int tipType, bool rangeFrameAtLanding);

    GameBoard& board_;
    bool TipBallVisible = true;
    eng::WeakRef<TipBall> TipBall_;  // the landing tip, on the ball layer
    bool ExistTipBall = false;
    float aimAngle = 0.f;
    float aimOriginY = 0.f;
    float wallSpan = board::kWallSpan;  // the walls' distance apart: ball centres run from -325 to 325
    BaseBall* aimBall = nullptr;
    BaseBall* contactBall = nullptr;
    float aimDistance = 0.f;
    bool aimBounced = false;
    bool recordAirBalls = true;
    std::vector<BaseBall*> airBallsOnPath;
    std::deque<float> airBallDistances;
    unsigned char clearTipMarks[board::kMaxRows][board::kMaxCols] = {};
    board::AimResult lastAim;
    eng::WeakRef<CsbNode> slideTip;
    std::vector<eng::WeakRef<TipBall>> tipPool;  // hidden tip balls on the ball layer
};
