#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "feature/dailytasks/DailyTasksConfig.h"
#include "feature/reward/PropRewardInfo.h"

// The nineteen daily counters in the order of DailyTaskType: X(name, type).
#define DAILY_TASK_COUNTERS(X) \
    X(ClearAll, 1)             \
    X(ClearRed, 2)             \
    X(ClearGreen, 3)           \
    X(ClearBlue, 4)            \
    X(ClearYellow, 5)          \
    X(SaveLoong, 6)            \
    X(HelpNyan, 7)             \
    X(Bounce, 8)               \
    X(DropAll, 9)              \
    X(UsePropBlack, 10)        \
    X(UsePropLaser, 11)        \
    X(UsePropBomb, 12)         \
    X(UsePropLight, 13)        \
    X(ClearBomb, 14)           \
    X(ClearWood, 15)           \
    X(ClearLight, 16)          \
    X(ClearSprite, 17)         \
    X(ClearEnergy, 18)         \
    X(ClearAir, 19)

// The day's five tasks: the task table, the nineteen counters the board and the level dialogs
// advance, the pick of each day's tasks, the saved state that brings the day's list back after a
// restart, and the rule that a level's counts only become final when the level is won (a fail or
// a quit rolls them back to their saved copies). One instance, rebuilt by the start-up
// configuration chain.
class DailyTasksMgr {
public:
    // false: the existing instance (built on first use); true: a new one in place of the old.
    static DailyTasksMgr* getInstance(bool recreate = false);

    static constexpr int kSlots = 5;
    static constexpr int kBeginnerBelowLevel = 30;  // best new level below it: the beginner tasks
    static constexpr int kTasksFromLevel = 13;      // at or below 12 nothing becomes claimable

    virtual ~DailyTasksMgr();

    // Reads "db/DailyTasksConfig.json", brings the day's tasks up to date, then runs `callback`.
    void loadLocalConfigs(const std::function<void()>& callback);
    // Reads a task table from its text (rows that break the table's rules are dropped and logged).
    void parseConfigs(const std::string& text);
    const std::string& getTableText() const { return tableText_; }

    virtual bool getDailyTaskTipState() const { return tipState_; }
    virtual void setDailyTaskTipState(bool v);
    virtual int getDailyYDay() const { return dailyYDay_; }
    virtual void setDailyYDay(int v);
    virtual int getDailyTaskState() const { return taskState_; }
    virtual void setDailyTaskState(int v);
    virtual bool getDailyBoxEarnState() const { return boxEarnState_; }
    virtual void setDailyBoxEarnState(bool v);  // refreshes the task states on a change

    // The live counters. The non-const getters hand the board the counter itself, to pass to
    // addOneRecord.
#define DAILY_TASK_DECLARE(name, type)        \
    virtual int getDaily##name##Cnt() const { \
        return mDaily##name##Cnt;             \
    }                                         \
    virtual int& getDaily##name##Cnt() {      \
        return mDaily##name##Cnt;             \
    }                                         \
    virtual void setDaily##name##Cnt(int v) { \
        mDaily##name##Cnt = v;                \
    }
    DAILY_TASK_COUNTERS(DAILY_TASK_DECLARE)
#undef DAILY_TASK_DECLARE

    virtual const std::vector<PropRewardInfo>& getBoxRewards() const {
        return boxRewards_;
    }
    virtual void setBoxRewards(const std::vector<PropRewardInfo>& v) {
        boxRewards_ = v;
    }

    void checkAndUpdateTasks();  // the day rule: a new day picks new tasks, a restart restores them
    std::vector<DailyTasksConfig*> getCurTaskConfigs() const {
        return curTasks_;
    }
    void sortCurDailyTasks();              // claimable, then ongoing, then claimed; then by slot and id
    int getTaskFinishCnt(int type) const;  // the live counter; 0 for a type outside 1..19
    int getCanEarnRewardCnt() const;       // claimable tasks, or 1 for the unopened box once all are claimed
    int getClaimedCnt() const;
    void earnRewardsFinished(DailyTasksConfig* task);

    void addOneRecord(int& counter);  // +1 (+10 with "debug_mode"); nothing in a coins level
    void addOneRecord(DailyTaskType type);
    void addDailyUsePropBlackCnt();  // booster uses are committed at once
    void addDailyUsePropLaserCnt();
    void addDailyUsePropBombCnt();
    void addDailyUsePropLightCnt();
    // The board's balls, told by "game_ball_cleared" and "game_ball_dropped": a cleared ball moves
    // the counters of its kind (and a colour ball those of its colour), a dropped one the drop count.
    // "game_loong_saved" (a colour ball saved its dragon) and "game_shot_bounced" (a shot that
    // touched a wall reached the board) move the dragon and bounce counters.
    void countClearedBall(int kindType, int colour);
    void countDroppedBall();

    void clearDailyRecords();    // every live counter to 0, then saved
    void saveDailyRecords();     // a won level: the live counters become the saved ones
    void restoreDailyRecords();  // a started, failed or left level: back to the saved counters

    int* liveCounter(int type);  // null for a type outside 1..19
    int savedCounter(int type) const;

    const std::vector<DailyTasksConfig*>& getBeginnerTasks() const {
        return beginnerTasks_;
    }
    const std::vector<DailyTasksConfig*>& getSlotTasks(int slot) const;  // slot 1..5
    bool isLoaded() const {
        return loaded_;
    }

    // The day's saved list: six bits per slot (bit 0 claimed, bits 1-5 the task id).
    static int packTaskState(const std::vector<DailyTasksConfig*>& tasksInSlotOrder);

#define DAILY_TASK_FIELD(name, type) int mDaily##name##Cnt = 0;
    DAILY_TASK_COUNTERS(DAILY_TASK_FIELD)
#undef DAILY_TASK_FIELD

private:
    friend class eng::Singleton<DailyTasksMgr>;
    DailyTasksMgr();
    void refreshTaskStates();
    void addUseProp(int type);
    void commitCounter(int type);
    int increment() const;

    // The target the ball notifications are observed under, for as long as the manager lives.
    class BallCounter : public eng::Ref {};
    BallCounter ballCounter_;

    int saved_[kDailyTaskTypeCount + 1] = {};
    int dailyYDay_ = 0;
    int taskState_ = 0;
    bool boxEarnState_ = false;
    bool tipState_ = false;
    bool loaded_ = false;
    std::function<void()> loadCallback_;
    std::string tableText_;
    std::vector<PropRewardInfo> boxRewards_;
    std::vector<std::unique_ptr<DailyTasksConfig>> allTasks_;
    std::vector<DailyTasksConfig*> beginnerTasks_;
    std::vector<DailyTasksConfig*> slotTasks_[kSlots];
    std::vector<DailyTasksConfig*> curTasks_;
};
