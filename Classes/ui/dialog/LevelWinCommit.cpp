#include "ui/dialog/LevelWinCommit.h"

#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/QZUserDefault.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "feature/streak/StreakConfig.h"

namespace {

constexpr int kStages = 4;
constexpr int kDailyTasksClearLevel = 12;
constexpr int kDailyTasksLevel = 13;
constexpr int kStreakUnlockLevel = 21;
constexpr int kStreakLevel = 22;

}  // namespace

int starsForScore(const LevelData* level, int score) {
    if (!level || level->stages.size() < kStages) return 0;
    for (int star = 3; star >= 1; --star)
        if (score >= level->stages[star].score) return star;
    return 0;
}

LevelWinResult commitLevelWin(int levelId, int score, const LevelData* level) {
    GameData* data = GameData::getInstance(false);
    // Everything a win commits lands in one store commit: a kill part-way must not leave the
    // stars saved and the coins they pay gone.
    eng::UserDefault::Batch batch;
    LevelWinResult r;
    r.levelId = levelId;
    r.score = score;
    const int best = data->getBestNewLevelId();
    // The best level is capped at the last one, so replays of the last level would look like
    // first wins; the pass count tells them apart.
    r.firstWin = levelId == data->getMaxPassLevelId() + 1;

    DailyTasksMgr* tasks = DailyTasksMgr::getInstance(false);
    if (best == kDailyTasksClearLevel) {
        tasks->clearDailyRecords();
    } else if (best >= kDailyTasksLevel) {
        tasks->checkAndUpdateTasks();
        if (level && level->targetType == LEVEL_TARGET_NYAN)
            tasks->addOneRecord(tasks->getDailyHelpNyanCnt());
        tasks->saveDailyRecords();
    }

    r.newStars = starsForScore(level, score);
    r.previousStars = data->getStarNum(levelId);
    if (r.previousStars == 9) r.previousStars = 0;
    if (level && level->stages.size() >= kStages)
        for (int star = r.previousStars + 1; star <= r.newStars; ++star)
            r.pendingCoins += level->stages[star].num;
    r.addedStars = r.previousStars > 0 ? r.newStars - r.previousStars : r.newStars;
    if (r.addedStars >= 1) {
        data->setStarNum(levelId, r.newStars);
    } else if (levelId > data->getMaxPassLevelId()) {
        // A win always passes the level, even without a star: the next level opens.
        data->setStarNum(levelId, r.newStars);
    }
    data->setAddStarNum(r.addedStars);
    eng::NotificationCenter::getInstance()->postNotification("game_update_top_info");

    QZUserDefault* store = QZUserDefault::getInstance();
    if (store->getIntegerForKey("game_first_level", 0) < levelId)
        store->setIntegerForKey("game_first_level", levelId);
    if (levelId == 10 || (r.firstWin && levelId == 3)) data->setFuncBtnFirstShow(true);
    if (r.firstWin) {
        StreakConfig* streak = StreakConfig::getIntance(false);
        if (levelId >= kStreakLevel) {
            streak->updateStreakStatus();
            streak->addStreakWinCnt();
        } else if (levelId == kStreakUnlockLevel) {
            streak->setForceUnlockState(true);
        }
    }
    data->setOverWaitEarnGold(r.pendingCoins);
    return r;
}
