#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "ui/base/BaseView.h"

class BaseBall;
class GameBoard;
class PowerSlotView;

// The shooter: its ring of waiting balls and the aim line. The board builds it and registers it
// with the game manager, which passes it the aim line's length.
class ShooterView : public BaseView {
public:
    static ShooterView* create();
    ShooterView();

    void onEnterView() override;
    void onExitView() override;
    void onInitListners() override;

    void updateLaserLineLength(float length);  // negative: the full default length
    float getLaserLineLength() const { return laserLength_; }
    BaseBall* getShooterBall() const { return current_; }
    virtual BaseBall* getWaitShootingBall() const { return current_; }
    virtual std::vector<BaseBall*> getBallVec() const { return {current_}; }
    virtual eng::Vec2 getTouchWp() const { return touchWp_; }
    void setTouchWp(const eng::Vec2& p) { touchWp_ = p; }
    virtual bool getWaitInsertEnergy() const { return waitInsertEnergy_; }
    virtual void setWaitInsertEnergy(bool wait) { waitInsertEnergy_ = wait; }
    void setNotShooter(bool notShooter) { notShooter_ = notShooter; }
    bool getNotShooter() const { return notShooter_; }
    virtual int getRetainCount() const { return retainCount_; }
    virtual void setRetainCount(int count) { retainCount_ = count; }
    virtual void setOprateState(bool on) { oprate_ = on; }
    bool getOprateState() const { return oprate_; }
    virtual void setGameBoard(GameBoard* board) { board_ = board; }
    virtual void setPowerSlotView(PowerSlotView* slot) { slot_ = slot; }

    // What a release of the finger at this aim does: the final prediction, and the shot when the
    // board shows a landing cell and shots are left. True when the ball was fired.
    bool shootAt(float angle);
    void loadNextShooterBall();

    static constexpr float kDefaultLaserLength = 3000.f;

private:
    void onCreateNextBall(eng::Ref*);

    float laserLength_ = kDefaultLaserLength;
    int retainCount_ = 0;
    bool oprate_ = false;
    bool waitInsertEnergy_ = false;
    bool notShooter_ = false;
    eng::Vec2 touchWp_;
    BaseBall* current_ = nullptr;
    GameBoard* board_ = nullptr;
    PowerSlotView* slot_ = nullptr;
};
