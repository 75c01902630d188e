#pragma once

#include "ui/base/BaseView.h"

class GameBoard;
class PowerSlotView;
class ShooterView;
class TopView;

// The play screen's root view: builds the top bar, the board and the booster bar, picks the level's
// background, plays the level music, keeps the booster bar above a banner ad, darkens the screen
// while a booster is chosen and shows the skip button of the leftover-ball bonus.
class GameView : public BaseView {
public:
    static GameView* create();
    GameView();
    ~GameView() override;

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;
    void onExitView() override {}

    virtual GameBoard* getGameBoard() const { return board_; }
    virtual void setGameBoard(GameBoard* board) { board_ = board; }
    virtual PowerSlotView* getPowerSlotView() const { return slot_; }
    virtual void setPowerSlotView(PowerSlotView* slot) { slot_ = slot; }
    virtual ShooterView* getShooterView() const { return shooter_; }
    virtual void setShooterView(ShooterView* shooter) { shooter_ = shooter; }
    virtual TopView* getTopView() const { return top_; }
    virtual void setTopView(TopView* top) { top_ = top; }

    void updatePropViewPosition();  // the booster bar's y: the screen's bottom, above a banner
    eng::Node* getBlackMask() const { return blackMask_; }
    const std::string& getBackgroundPicture() const { return background_; }

    static constexpr float kBannerGap = 45.f;

private:
    void onPropSelected(eng::Ref*);
    void onPropDone(eng::Ref*);
    void onBlackMaskOn(eng::Ref*);
    void onBlackMaskOff(eng::Ref*);
    void onBannerShow(eng::Ref*);
    void onShowSkipBtn(eng::Ref*);
    void onHideSkipBtn(eng::Ref*);
    void logDailyOpen();

    GameBoard* board_ = nullptr;
    PowerSlotView* slot_ = nullptr;
    ShooterView* shooter_ = nullptr;
    TopView* top_ = nullptr;
    eng::Node* blackMask_ = nullptr;
    std::string background_;
};
