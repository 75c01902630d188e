#pragma once

#include <array>
#include <string>

#include "game/board/PlayViews.h"

namespace eng {
namespace ui {
class Widget;
}
}  // namespace eng
struct LevelData;

// The booster bar at the bottom of the play screen: the lightning, laser, clear-colour and bomb
// buttons with their count, buy badge, lock or unlimited mark. A tap selects a booster (the shooter
// loads its ball and the bar turns into a cancel panel), opens the buy dialog when none is left, or
// shows the level that unlocks it. At a booster's unlock level the booster is free without limit
// in that level. While a level runs the bar is the only writer of the four saved counts.
class PropView : public BoardBoosterBar {
public:
    static PropView* create();
    PropView();

    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;
    void onBtnClicked(eng::ui::Widget* button) override;

    // The counts shown; -1 is unlimited in this level and never reaches the saved state.
    virtual int getPropBombCount() const { return countOf(kBomb); }
    virtual void setPropBombCount(int n) { setCount(kBomb, n); }
    virtual int getPropLightingCount() const { return countOf(kLightning); }
    virtual void setPropLightingCount(int n) { setCount(kLightning, n); }
    virtual int getPropClearColorCount() const { return countOf(kClearColor); }
    virtual void setPropClearColorCount(int n) { setCount(kClearColor, n); }
    virtual int getPropLaserCount() const { return countOf(kLaser); }
    virtual void setPropLaserCount(int n) { setCount(kLaser, n); }
    virtual int getPropBombOpenLevel() const { return boosters_[kBomb].openLevel; }
    virtual void setPropBombOpenLevel(int level) { boosters_[kBomb].openLevel = level; }
    virtual int getPropLightingOpenLevel() const { return boosters_[kLightning].openLevel; }
    virtual void setPropLightingOpenLevel(int level) { boosters_[kLightning].openLevel = level; }
    virtual int getPropClearColorOpenLevel() const { return boosters_[kClearColor].openLevel; }
    virtual void setPropClearColorOpenLevel(int level) { boosters_[kClearColor].openLevel = level; }
    virtual int getPropLaserOpenLevel() const { return boosters_[kLaser].openLevel; }
    virtual void setPropLaserOpenLevel(int level) { boosters_[kLaser].openLevel = level; }
    virtual bool getPropEnable() const { return propEnable_; }
    // Switches the four booster buttons and the cancel button on or off (off while the player aims).
    virtual void setPropEnable(bool enabled);

    void show() override;  // slides in; toasts the unlimited booster's tip once and shows its hand
    void hide() override;  // slides out, then hides
    int getPropUnlockLevel(int propId) const;  // INT_MAX for an id that is not a bar booster
    int getPropCount(int propId) const;        // 0 for an id that is not a bar booster
    int getLevelInUse() const { return levelInUse_; }
    bool isCancelPanelShown() const { return cancelShown_; }
    eng::ui::Widget* getPropButton(int propId) const;
    eng::ui::Widget* getCancelButton() const { return cancelButton_; }
    eng::Node* getUnlockTip() const { return unlockTip_; }
    eng::Node* getTipHand() const { return tipHand_; }
    const std::string& getPendingTipKey() const { return pendingTipKey_; }

    void updatePropState();  // repaints the four buttons
    void showUnlockTip(eng::ui::Widget* button);
    void closeUnlockTip();
    void showTipHand(eng::ui::Widget* button);

private:
    // Slots in the layout's order: "btnProp_0" lightning, "btnProp_1" laser, "btnProp_2" clear
    // colour, "btnProp_3" bomb.
    enum Slot { kLightning = 0, kLaser = 1, kClearColor = 2, kBomb = 3, kSlotCount = 4 };
    struct Booster {
        int id = 0;
        const char* stem = "";  // "noti_prop_bomb_" ...
        const char* word = "";  // the analytics word: "holylight" ...
        int count = 0;
        int openLevel = 0;
        eng::ui::Widget* button = nullptr;
    };

    int countOf(Slot slot) const { return boosters_[slot].count; }
    void setCount(Slot slot, int n);
    int savedCount(Slot slot) const;
    void writeSavedCount(Slot slot, int n);
    int slotOf(int propId) const;  // -1 for any other id
    void paintButton(Slot slot);
    void onBoosterClicked(Slot slot);
    void onCancelClicked();
    void switchToCancel(Slot slot);
    void switchToProps();
    void onPropAdd(Slot slot, eng::Ref* count);
    void onPropUsed(Slot slot);
    void onTopInfoChanged(eng::Ref*);
    bool isCoinLevel() const;
    void onBombAdd(eng::Ref* o) { onPropAdd(kBomb, o); }
    void onLightningAdd(eng::Ref* o) { onPropAdd(kLightning, o); }
    void onClearColorAdd(eng::Ref* o) { onPropAdd(kClearColor, o); }
    void onLaserAdd(eng::Ref* o) { onPropAdd(kLaser, o); }
    void onBombUsed(eng::Ref*) { onPropUsed(kBomb); }
    void onLightningUsed(eng::Ref*) { onPropUsed(kLightning); }
    void onClearColorUsed(eng::Ref*) { onPropUsed(kClearColor); }
    void onLaserUsed(eng::Ref*) { onPropUsed(kLaser); }

    std::array<Booster, kSlotCount> boosters_{};
    bool propEnable_ = true;
    int levelInUse_ = 0;
    std::string pendingTipKey_;
    bool tipPending_ = true;
    bool handShown_ = false;
    bool cancelShown_ = false;
    eng::Node* tipHand_ = nullptr;
    eng::Node* unlockTip_ = nullptr;
    eng::ui::Widget* cancelButton_ = nullptr;
    eng::Node* cancelDesc_ = nullptr;
    eng::Node* props_ = nullptr;
    const LevelData* level_ = nullptr;
};
