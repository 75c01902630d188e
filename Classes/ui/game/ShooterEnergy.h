#pragma once

class BaseBall;
class ShooterView;

// The energy ball in the shooter: a ring ball fed to the energy slot on a tap, and the free
// energy ball the full slot hands back, which flies into the front of the ring (which then has
// one place more) and adds one shot. Owned by the shooter.
class ShooterEnergy {
public:
    explicit ShooterEnergy(ShooterView& shooter);

    bool existEnergy = false;       // an energy ball is in the ring
    bool waitInsertEnergy = false;  // the slot is full and its ball is not in the ring yet

    void onSlotSwallowRequest();  // the slot asks for the current ring ball
    void addEnergyBall(BaseBall* ball);
    void playAddEnergyBallAnim(BaseBall* ball);

private:
    void onEnergyBallArrived(BaseBall* ball);

    ShooterView& shooter_;
};
