#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Node;
class Ref;
namespace ui {
class Widget;
}
}  // namespace eng
class BaseDialog;
class CsbNode;

// The three start-booster slots of the level-start and level-fail dialogs ("base/items/item1" energy
// 107, "item2" light ball 108, "item3" slot 106): how each slot is drawn, what a tap on it does, the
// tutorial hand, the unlock and invalid tips, the trial countdown, and what Play commits.
//
// A slot node's tag is its booster id; the tag of its "btn" is the selection (1 selected).
class StartBoosterSlots {
public:
    // The level-start dialog has the tutorial hand, the invalid tip and the locked-tutorial mask;
    // the fail dialog has none of them and keeps a selection made during a locked tutorial.
    enum class Variant { LevelStart, LevelFail };

    enum class Look { Locked, Selected, HandTip, Countdown, Count, Buy };
    struct DrawFacts {
        int levelId = 1;
        int unlockLevel = 0;
        int count = 0;
        long long remaining = 0;  // trial seconds left
        bool selected = false;    // asked for, or the slot's current selection
        bool courseLock = false;
        bool handTipShown = false;  // the booster's tutorial hand was already used
        bool handTipTaken = false;  // another slot already shows the hand
    };
    struct Draw {
        Look look = Look::Buy;
        bool selected = false;
        bool invalid = false;    // the locked-tutorial mark and the badge's mask
        bool takesHand = false;  // this slot gets the tutorial hand
    };
    static Draw decideDraw(Variant variant, const DrawFacts& facts);

    enum class Tap { UnlockTip, InvalidTip, Shop, Toggle };  // InvalidTip toggles too
    struct TapFacts {
        int levelId = 1;
        int unlockLevel = 0;
        int count = 0;
        bool courseLock = false;
        bool handSlot = false;      // the slot that shows the tutorial hand
        bool trialRunning = false;  // now < trial end
        bool streakGrants = false;
    };
    static Tap decideTap(Variant variant, const TapFacts& facts);

    using StreakQuery = std::function<bool(int)>;
    static StreakQuery streakFromConfig();  // the win streak's own answer

    // Turns the selected boosters (ids in slot order) into the level's use flags and pays for
    // them; answers the streak's extra balls (0, 3 or 5). A locked tutorial commits nothing. The
    // booster with the tutorial hand and the boosters the streak grants are free; a count of 0
    // (a running trial) stays 0.
    static int commitSelection(Variant variant, const std::vector<int>& selectedIds, bool courseLock,
                               int handTipPropId, const StreakQuery& streak, int levelId, int targetType);

    StartBoosterSlots(BaseDialog* owner, Variant variant, int levelId, bool courseLock);

    void setItem(eng::Node* slot, int propId, bool select);
    void updateItem(int propId, bool select);
    void initItems(const StreakQuery& streak);
    std::vector<int> selectedIds() const;
    eng::Node* findSlot(int propId) const;

    void showTipHand(eng::Node* slot, bool show);
    void showUnlockTip(eng::Node* slot);
    void closeUnlockTip();
    void showInvalidTip(eng::Node* slot);
    void closeInvalidTip();
    void onExit();  // lifts the tutorial hand's touch block when the dialog goes mid-way

    // What both dialogs do alike. A booster bought elsewhere (its count comes as a CCInt) is added
    // to the wallet and its slot redrawn: selected in the level-start dialog, keeping its selection
    // in the fail dialog.
    void addBought(int propId, eng::Ref* count);
    // The dialog's buttons by tag: 10001 close, 20001 play (retry), 20002 the +5 ad, 20003 the help
    // card. Touches stay blocked while an action goes on; the help card and other tags lift them.
    struct ButtonActions {
        std::function<void(eng::Ref*)> close, play, ads;
    };
    void onButton(eng::ui::Widget* button, const ButtonActions& actions);
    // The dialog leaves the screen: besides onExit, a reward still pending is dropped so that it
    // cannot start a level from a dialog that is gone.
    void onDialogExit();

    int getHandTipPropId() const { return handTipPropId_; }
    eng::Node* getUnlockTip() const { return unlockTip_; }
    eng::Node* getInvalidTip() const { return invalidTip_; }
    eng::Node* getItemsNode() const;

    static constexpr int kSlotIds[3] = {107, 108, 106};
    static constexpr const char* kItemNames[3] = {"item1", "item2", "item3"};
    static constexpr const char* kHandPath = "res/game/ui/Animation/anim79_Hand.csb";
    static constexpr const char* kUnlockTipPath = "res/game/ui/prop/tip.csb";

private:
    void onSlotTap(eng::Node* slot, int propId);
    eng::Node* sub(eng::Node* from, const std::string& path) const;
    void addTipTouchClose(eng::Node* tip);

    BaseDialog* owner_;
    Variant variant_;
    int levelId_;
    bool courseLock_;
    int handTipPropId_ = -1;
    eng::Node* unlockTip_ = nullptr;
    eng::Node* invalidTip_ = nullptr;
    bool handBlocking_ = false;
    StreakQuery streak_;
};
