#pragma once

#include <vector>

#include "engine/base/Ref.h"

class CheckUI;
class CsbNode;
class GameBoard;
namespace eng {
class Node;
}

// The controls beside the board: the check panel with its whole-board view (a drag moves the ball
// layer over every row), the rewarded-ad buttons at the left (+5 balls, a full energy slot) with
// their layout and dimming, and their stepping aside while a booster is chosen.
class BoardSideControls {
public:
    explicit BoardSideControls(GameBoard& board) : board_(board) {}

    void build();  // the check panel, hidden until play begins

    CheckUI* getCheckUI() const { return checkUI_; }
    void showBtnAdd5(bool show);
    void showBtnEnergy(bool show);
    void refreshEnergyButton();  // touchable only while the slot shows and is not full
    void updateBtnsPostion();
    void showAlphaBtns(bool dim);
    void hideSideButtons();  // the level is over: every ad button leaves for good
    void onWatchAllBallsOn();
    void onWatchAllBallsOff();
    void onWaitUseProp();
    void onCancelUseProp();

    CsbNode* getAdd5Button() const { return add5Button_; }
    CsbNode* getEnergyButton() const { return energyButton_; }
    int getAdd5Uses() const { return add5Uses_; }
    int getEnergyUses() const { return energyUses_; }

private:
    void clickAdButton(bool add5);
    void onAdButtonRewarded(bool add5);
    void showSideButton(bool add5);
    void removeSideButton(bool add5);
    eng::WeakRef<CsbNode>& buttonSlot(bool add5) { return add5 ? add5Button_ : energyButton_; }
    void blockTouchesWhileSliding();

    GameBoard& board_;
    eng::WeakRef<CheckUI> checkUI_;
    eng::WeakRef<CsbNode> add5Button_;
    eng::WeakRef<CsbNode> energyButton_;
    int add5Uses_ = 1, energyUses_ = 1;
    std::vector<eng::WeakRef<CsbNode>> sideButtons_;  // in their stacking order, lowest first
    bool sideButtonsDimmed_ = false;
    eng::WeakRef<eng::Node> watchDragLayer_;
    float dragBaseY_ = 0.f;
};
