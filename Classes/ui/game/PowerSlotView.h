#pragma once

#include "ui/base/BaseView.h"

class GameBoard;
class ShooterView;

// The energy slot of the play screen: cleared and fallen balls charge it; full, it hands the
// shooter the energy ball. Every change of its state is posted as "game_update_energy_state".
class PowerSlotView : public BaseView {
public:
    static PowerSlotView* create();
    PowerSlotView();

    void chargeFullPower();
    bool fill() const { return energy_ >= 100.f; }
    bool getOriginVisible() const { return originVisible_; }
    // Commits charge; false, with nothing changed, when the level is over, the slot hidden or full.
    bool hasSwallow(float amount);
    void hideSlot();
    void showSlot();
    bool isVisible() const override;
    void setVisible(bool visible) override;
    // The board and the shooter are the ones registered with GameMgr, which forgets each as it
    // goes; the slot keeps no pointer of its own to either.
    virtual void setGameBoard(GameBoard*) {}
    virtual void setShooterView(ShooterView*) {}
    float getEnergy() const { return energy_; }
    virtual int getWait() const { return wait_; }  // balls on their way into the slot
    void showTipHand(bool) {}

private:
    void postState();

    float energy_ = 0.f;
    int wait_ = 0;
    bool originVisible_ = false;
};
