#pragma once

#include "ui/base/BaseDialog.h"
#include "ui/dialog/StartBoosterSlots.h"

struct LevelData;

// The level-start dialog between the map and a level: the level number, its stars and goal, the
// three start-booster slots, +5 balls for a rewarded ad and the help card. Play commits the
// attempt (booster flags and payment, streak extras, try count, daily-task rollback, level data)
// and starts the level.
class NextLevelDialog : public BaseDialog {
public:
    // The two trailing numbers are not used.
    static NextLevelDialog* create(int levelId, int = 0, int = 0);
    explicit NextLevelDialog(int levelId);

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;
    void onExitView() override;
    void onBtnClicked(eng::ui::Widget* button) override;
    void onLayoutMissing() override;  // tells the player and plays the level without start boosters

    virtual int getNextLevelId() const { return nextLevelId_; }
    virtual void setNextLevelId(int v) { nextLevelId_ = v; }
    virtual int getStarNum() const { return starNum_; }
    virtual void setStarNum(int v) { starNum_ = v; }
    virtual int getTargetType() const { return targetType_; }
    virtual void setTargetType(int v) { targetType_ = v; }
    virtual eng::ui::Widget* getBtnPlay() const { return btnPlay_; }
    virtual void setBtnPlay(eng::ui::Widget* v) { btnPlay_ = v; }

    void setItem(eng::Node* slot, int propId, bool select) { slots_.setItem(slot, propId, select); }
    void updateItem(int propId) { slots_.updateItem(propId, true); }  // a bought booster is selected
    void initItems() { slots_.initItems(streak_); }
    void showTipHand(eng::Node* slot, bool show) { slots_.showTipHand(slot, show); }
    void showUnlockTip(eng::Node* slot) { slots_.showUnlockTip(slot); }
    void closeUnlockTip() { slots_.closeUnlockTip(); }
    void showInvalidTip(eng::Node* slot) { slots_.showInvalidTip(slot); }
    void closeInvalidTip() { slots_.closeInvalidTip(); }
    void onClickPlay(eng::Ref* sender);
    void onClickAds(eng::Ref* sender);
    using BaseDialog::onClickClose;  // the base's close stays reachable beside the button's
    void onClickClose(eng::Ref* sender);

    bool isCourseLock() const { return courseLock_; }
    int getAdExtraBalls() const { return adExtraBalls_; }
    StartBoosterSlots& getSlots() { return slots_; }
    // Tests: the win streak's answer for a booster id (the streak manager's by default).
    void setStreakQuery(StartBoosterSlots::StreakQuery query) { streak_ = std::move(query); }

private:
    void onSlotAdd(eng::Ref* count) { slots_.addBought(106, count); }
    void onLightBallAdd(eng::Ref* count) { slots_.addBought(108, count); }
    void onEnergyAdd(eng::Ref* count) { slots_.addBought(107, count); }

    int nextLevelId_ = 1;
    int starNum_ = 0;
    int targetType_ = 0;
    eng::ui::Widget* btnPlay_ = nullptr;
    bool courseLock_ = false;
    LevelData* levelData_ = nullptr;
    int adExtraBalls_ = 0;
    StartBoosterSlots::StreakQuery streak_ = StartBoosterSlots::streakFromConfig();
    StartBoosterSlots slots_;
};

// The level number, its stars and the language pictures shared by the level-start and level-fail
// dialogs' layouts ("base/ntitle" + "base/level", "base/stars/*/sel").
void showLevelHeader(BaseView* view, int levelId, int starNum);
