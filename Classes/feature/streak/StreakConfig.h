#pragma once

#include <string>
#include <vector>

#include "engine/base/Singleton.h"

// The win streak: first wins of new levels after level 21 in quick succession raise it (0 to 5), each
// window that passes without one lowers it a step, and each value gives free start boosters in the
// next level. One process-wide object, rebuilt by the start-up configuration chain from its saved
// counters; afterwards the only writer of them.
class StreakConfig {
public:
    // false: the existing instance (built on first use); true: a new one, read afresh.
    static StreakConfig* getIntance(bool recreate = false);

    static constexpr int kMaxStreak = 5;
    static constexpr int kPeriod = 1800;      // seconds of one window
    static constexpr int kDebugPeriod = 180;  // with the settings bool "debug_mode"
    static constexpr int kUnlockLevel = 21;   // its first win unlocks the streak; later ones raise it

    virtual ~StreakConfig() = default;

    virtual bool getForceUnlockState() const { return forceUnlockState_; }
    virtual void setForceUnlockState(bool v) { forceUnlockState_ = v; }
    virtual int getStreakWinCnt() const { return winCnt_; }
    virtual void setStreakWinCnt(int v);  // clamped to 0..5
    virtual int getStreakAddCnt() const { return addCnt_; }
    virtual void setStreakAddCnt(int v);
    virtual int getStreakWaitTime() const { return waitTime_; }
    virtual void setStreakWaitTime(int v);
    virtual int getStreakDisplayCnt() const { return displayCnt_; }
    virtual void setStreakDisplayCnt(int v);

    int getStreakPeriod() const { return period_; }

    void updateStreakStatus();  // the decay: one step down per window passed since the deadline
    void addStreakWinCnt();     // one more (at most 5), and a whole window from now
    void refreshValidTimes();   // a whole window from now
    // The level-win dialog's call for a newly won level: unlocks at 21, raises the streak after it.
    void onNewLevelWon(int levelId);

    bool isOpen(int propId) const;  // whether the current streak gives this start booster
    bool isChange() const;          // the streak differs from the value the dialog last showed
    std::vector<int> getCurOpenIds() const;
    static std::vector<std::vector<int>> getAllOpenIds();
    int getRemainSeconds() const;  // seconds to the deadline (negative once passed)

    // Older names kept for the callers written against them.
    int getDisplayCnt() const { return displayCnt_; }
    int getWinCnt() const { return winCnt_; }
    int getAddCnt() const { return addCnt_; }
    int getWaitTime() const { return waitTime_; }

private:
    friend class eng::Singleton<StreakConfig>;
    StreakConfig();

    int displayCnt_ = 0;
    int winCnt_ = 0;
    int addCnt_ = 0;
    int waitTime_ = 0;
    int period_ = kPeriod;
    bool forceUnlockState_ = false;
};

// "%02d:%02d" of the minutes (modulo 60) and seconds left; "00:00" once the time is up.
std::string streakClockText(int remainSeconds);
