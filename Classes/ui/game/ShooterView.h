#pragma once

#include "ui/base/BaseView.h"

class BaseBall;

// The shooter: its ring of waiting balls and the aim line. The board builds it and registers it
// with the game manager, which passes it the aim line's length.
class ShooterView : public BaseView {
public:
    static ShooterView* create();
    ShooterView();

    void updateLaserLineLength(float length);  // negative: the full default length
    float getLaserLineLength() const { return laserLength_; }
    BaseBall* getShooterBall() const { return nullptr; }
    virtual int getRetainCount() const { return retainCount_; }
    virtual void setRetainCount(int count) { retainCount_ = count; }
    virtual void setOprateState(bool on) { oprate_ = on; }

    static constexpr float kDefaultLaserLength = 3000.f;

private:
    float laserLength_ = kDefaultLaserLength;
    int retainCount_ = 0;
    bool oprate_ = false;
};
