/*
 * Restarts a level once the player has confirmed and the interstitial step is over.
 * LevelConfirmDialog gets the texts, buttons and tags from the constructor, and onInterstitialDone
 * then picks the way back by the level's target type.
 */
#include "ui/dialog/restartDialog.h"

#include "data/GameData.h"
#include "data/LevelData.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/GameHub.h"
#include "ui/dialog/NextLevelDialog.h"
#include "utils/Audio.h"

restartDialog* restartDialog::create() {
    return eng::createAutoreleased<restartDialog>();
}

restartDialog::restartDialog()
    : LevelConfirmDialog("restartDialog", "res/dialog/restart/ui/restartDialog.csb", "plist/restar",
                         {"label_retry_title", "challenge_restart_tip", "root/btn_ryes", "root/btn_playon",
                          kTagYes, kTagNo}) {}

// A coins target counts as a challenge and starts at once; other targets, or no level data, open
// NextLevelDialog for the same level. The level id is read before close(), and after it only that
// local and shared objects are used, so closing may end this dialog.
void restartDialog::onInterstitialDone() {
    GameData* data = GameData::getInstance(false);
    const LevelData* level = data->getLevelData();
    const int levelId = data->getCurLevelId();
    if (level && level->targetType == LEVEL_TARGET_COINS) {
        Audio::getInstance()->stopBackgroundMusic();
        // The abandoned attempt's daily counts go, as on every other way out of a level.
        DailyTasksMgr::getInstance(false)->restoreDailyRecords();
        UtilsDelegate::getInstance()->logEventNameIS("level_retry", "now_level", levelId, "game_type",
                                                     "challenge");
        setMaskFadeOut(false);
        close();
        GameHub::get()->startGame(true);
    } else {
        close();
        UtilsDelegate::getInstance()->logEventNameIS("level_retry", "now_level", levelId, "game_type",
                                                     "normal");
        GameHub::get()->showDialog(NextLevelDialog::create(levelId, 0, 0));
    }
}
