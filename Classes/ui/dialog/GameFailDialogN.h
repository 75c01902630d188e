#pragma once

#include <string>
#include <vector>

#include "ui/base/BaseDialog.h"
#include "ui/dialog/StartBoosterSlots.h"

// The fail dialog of the current level: retry with chosen start boosters, retry with every
// unlocked booster and five extra balls for a rewarded ad, or give up. Building it rolls the
// attempt's daily-task counts back.
class GameFailDialogN : public BaseDialog {
public:
    static GameFailDialogN* create();
    GameFailDialogN();

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onClickClose() override;  // the base close paths give up the level too

    virtual int getNextLevelId() const { return nextLevelId_; }
    virtual void setNextLevelId(int v) { nextLevelId_ = v; }
    virtual int getStarNum() const { return starNum_; }
    virtual void setStarNum(int v) { starNum_ = v; }
    virtual int getTargetType() const { return targetType_; }
    virtual void setTargetType(int v) { targetType_ = v; }
    virtual eng::ui::Widget* getBtnPlay() const { return btnPlay_; }
    virtual void setBtnPlay(eng::ui::Widget* v) { btnPlay_ = v; }

    void setItem(eng::Node* slot, int propId, bool select) { slots_.setItem(slot, propId, select); }
    void updateItem(int propId) { slots_.updateItem(propId, false); }  // keeps the slot's selection
    void initItems() { slots_.initItems(streak_); }
    void showUnlockTip(eng::Node* slot) { slots_.showUnlockTip(slot); }
    void closeUnlockTip() { slots_.closeUnlockTip(); }
    void onClickPlay(eng::Ref* sender);
    void onClickAds(eng::Ref* sender);
    void onClickClose(eng::Ref* sender);
    void startGame();

    StartBoosterSlots& getSlots() { return slots_; }
    bool isCourseLock() const { return courseLock_; }
    int getExtraBalls() const { return extraBalls_; }
    // The pictures the extra-balls button cycles through at this level.
    static std::vector<std::string> adButtonPictures(int levelId);
    void setStreakQuery(StartBoosterSlots::StreakQuery query) { streak_ = std::move(query); }

private:
    void onSlotAdd(eng::Ref* count) { slots_.addBought(106, count); }
    void onLightBallAdd(eng::Ref* count) { slots_.addBought(108, count); }
    void onEnergyAdd(eng::Ref* count) { slots_.addBought(107, count); }
    void startAdButtonCycle();
    void onRetryAdWatched();

    int nextLevelId_ = 1;
    int starNum_ = 0;
    int targetType_ = 0;
    eng::ui::Widget* btnPlay_ = nullptr;
    bool courseLock_ = false;
    int adExtraBalls_ = 0;
    int extraBalls_ = 0;
    bool decided_ = false;
    StartBoosterSlots::StreakQuery streak_ = StartBoosterSlots::streakFromConfig();
    StartBoosterSlots slots_;
};
