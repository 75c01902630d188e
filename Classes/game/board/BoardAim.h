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

    bool getTipBallVisible() const { return tipBallVisible_; }
    void setTipBallVisible(bool visible);
    TipBall* getTipBall() const { return tipBall_; }
    void setTipBall(TipBall* tip) { tipBall_ = tip; }
    bool getExistTipBall() const { return existTipBall_; }
    void setExistTipBall(bool exists) { existTipBall_ = exists; }

    float getAimAngle() const { return aimAngle_; }
    float getAimDistance() const { return aimDistance_; }
    bool getAimBounced() const { return aimBounced_; }
    void setAimBounced(bool bounced) { aimBounced_ = bounced; }
    float getAimOriginY() const { return aimOriginY_; }
    BaseBall* getContactBall() const { return contactBall_; }
    void setContactBall(BaseBall* ball) { contactBall_ = ball; }
    void setRecordAirBalls(bool record) { recordAirBalls_ = record; }
    const std::vector<BaseBall*>& getAirBallsOnPath() const { return airBallsOnPath_; }
    const std::deque<float>& getAirBallDistances() const { return airBallDistances_; }
    const board::AimResult& getLastAim() const { return lastAim_; }

private:
    void applyAim(const board::AimResult& r);
    void placeLandingTip(_Pos cell);
    void markAndShowPreview(int tipType, bool rangeFrameAtLanding);

    GameBoard& board_;
    bool tipBallVisible_ = true;
    eng::WeakRef<TipBall> tipBall_;  // the landing tip, on the ball layer
    bool existTipBall_ = false;
    float aimAngle_ = 0.f;
    float aimOriginY_ = 0.f;
    BaseBall* aimBall_ = nullptr;
    BaseBall* contactBall_ = nullptr;
    float aimDistance_ = 0.f;
    bool aimBounced_ = false;
    bool recordAirBalls_ = true;
    std::vector<BaseBall*> airBallsOnPath_;
    std::deque<float> airBallDistances_;
    unsigned char clearTipMarks_[board::kMaxRows][board::kMaxCols] = {};
    board::AimResult lastAim_;
    eng::WeakRef<CsbNode> slideTip_;
    std::vector<eng::WeakRef<TipBall>> tipPool_;  // hidden tip balls on the ball layer
};
