/*
 * Fetches a day's level, hands it to the game and logs the start, as separate steps so that a
 * caller can stop when levelFor returns null.
 */
#include "feature/challenge/ChallengeLevelStart.h"

#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/LevelDataMgr.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/GameHub.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace challenge_start {

LevelData* levelFor(int date) {
    LevelData* level = LevelDataMgr::getInstance(false)->getLevelDataByDate(date);
    // Recorded before the level is checked, so a failed load changes the current challenge date
    // too.
    ChallengeConfigMgr::getInstance(false)->setCurChallengeDate(date);
    if (!level || level->map.empty()) {
        showToast(getLocalString("load_challenge_map_fail"));
        return nullptr;
    }
    return level;
}

void play(LevelData* level) {
    // The level must be stored before startGame is called.
    GameData::getInstance(false)->setLevelData(level);
    GameHub::get()->startGame(true);
}

void logStart(int date, const char* entry, const char* byVideo) {
    UtilsDelegate::getInstance()->logEventNameIISS("challenge_start", "date", date, "value", 1, "entry",
                                                   entry, "by_video", byVideo);
}

}  // namespace challenge_start
