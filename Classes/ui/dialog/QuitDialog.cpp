/*
 * Fills the shared level confirmation with the quit layout, texts and button tags, and supplies
 * its two steps. Yes first restores the daily task records; once the interstitial is done, the
 * attempt is reported, the game is left and the dialog closes.
 */
#include "ui/dialog/QuitDialog.h"

#include "data/GameData.h"
#include "data/LevelData.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/GameHub.h"
#include "ui/game/ShooterView.h"

QuitDialog* QuitDialog::create() {
    return eng::createAutoreleased<QuitDialog>();
}

QuitDialog::QuitDialog()
    : LevelConfirmDialog(
          "QuitDialog", "res/dialog/quit/ui/quitDialog.csb", "plist/quit",
          {"label_quit_title", "quit_dialog_desc", "root/btn_yes", "root/btn_no", kTagYes, kTagNo}) {}

void QuitDialog::onYes() {
    DailyTasksMgr::getInstance(false)->restoreDailyRecords();
}

// The reports read the current level and the shooter, so they go out before exitGame. Levels with
// a coin target send none. Without a shooter the ball count is reported as 0, and each entry of
// reviveCntMap becomes its own event.
void QuitDialog::onInterstitialDone() {
    const LevelData* level = GameData::getInstance(false)->getLevelData();
    if (level && level->targetType != LEVEL_TARGET_COINS) {
        ShooterView* shooter = GameHub::get()->getShooterView();
        auto* utils = UtilsDelegate::getInstance();
        utils->logEventNameIII("finish_level", "level", level->id, "ball_finish",
                               shooter ? shooter->getRetainCount() : 0, "passed", -1);
        for (const auto& [reason, count] : GameData::getInstance(false)->reviveCntMap)
            utils->logEventNameIIIS("revival_level", "level", level->id, "revival_times", count, "passed", -1,
                                    "revival_reason", reason);
    }
    GameHub::get()->exitGame(nullptr);
    close();
}
