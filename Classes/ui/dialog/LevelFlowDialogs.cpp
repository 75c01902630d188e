// The level-flow dialogs and events as the board's level start and end reach them: the tutorial
// card, the revive offer, the fail and win dialogs, and the daily challenge's and the Christmas
// event's managers.
#include <functional>
#include <string>
#include <utility>

#include "feature/challenge/CalendarDialog.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/challenge/ChallengeSuccessDialog.h"
#include "feature/christmas/ChristmasMgr.h"
#include "game/board/LevelDialogs.h"
#include "ui/dialog/CourseDialog.h"
#include "ui/dialog/GameFailDialogN.h"
#include "ui/dialog/NormalGameOverDialog.h"
#include "ui/dialog/ReviveDialog.h"

namespace {

// Connects the board to the concrete dialogs and event managers through the LevelDialogs
// interface, so the board needs none of their headers. It keeps no state of its own: each call
// creates a dialog or forwards to a manager.
class LevelFlowDialogs final : public LevelDialogs {
public:
    BaseDialog* createCourseDialog(const std::string& course, std::function<void()> onPlay) override {
        CourseDialog* card = CourseDialog::create(course);
        // The card is null for an empty course name. In that case onPlay is dropped without being
        // run, so the caller has to check the result and carry on itself.
        if (card) card->callback = std::move(onPlay);
        return card;
    }
    BaseDialog* createReviveDialog() override { return ReviveDialog::create(); }
    BaseDialog* createGameFailDialog() override { return GameFailDialogN::create(); }
    BaseDialog* createNormalGameOverDialog() override { return NormalGameOverDialog::create(); }
    BaseDialog* createChallengeSuccessDialog(int coinBalls) override {
        return ChallengeSuccessDialog::create(coinBalls);
    }
    BaseDialog* createCalendarDialog() override { return CalendarDialog::create(); }

    // The two dates come from different manager calls and are not interchangeable.
    int getCurChallengeDate() override { return ChallengeConfigMgr::getInstance()->getCurChallengeDate(); }
    int getChallengeCalendarDate() override { return ChallengeConfigMgr::getInstance()->getCurDate(); }

    bool isChristmasOpen() override { return ChristmasMgr::getInstance()->isOpen(); }
    void setWaitGetSweetState(bool waiting) override {
        ChristmasMgr::getInstance()->setWaitGetSweetState(waiting);
    }
};

}  // namespace

// The one instance is built on first use and lives until the program ends, so callers must not
// delete it.
LevelDialogs* LevelDialogs::get() {
    static LevelFlowDialogs dialogs;
    return &dialogs;
}
