#pragma once

#include "engine/base/Ref.h"

class BaseBall;
class ShooterView;

// The booster ball in the shooter: the ball of the booster selected on the booster bar takes the
// front place over the hidden ring with one shot more, which its shot or a cancel takes back; its
// shot is reported as the booster's use. Owned by the shooter.
class ShooterPropBall {
public:
    explicit ShooterPropBall(ShooterView& shooter);

    BaseBall* getPropBall() const { return propBall_; }
    void switchToPropBall(int kind);
    void switchToNormalBall();              // the level is over: the ring's front is the current ball again
    void cancel();                          // the booster is put back
    void propBallUsed(int kind);            // posts the booster's "used" notification
    void forget() { propBall_ = nullptr; }  // the booster ball was shot

private:
    void dropLoaded();  // a loaded booster ball goes, and so does its extra shot

    ShooterView& shooter_;
    eng::WeakRef<BaseBall> propBall_;
};
