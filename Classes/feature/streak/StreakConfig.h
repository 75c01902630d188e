#pragma once

// The win-streak state, rebuilt by the start-up configuration chain from its saved counters.
class StreakConfig {
public:
    // false: the existing instance (built on first use); true: a new one, read afresh.
    static StreakConfig* getIntance(bool recreate = false);

    int getDisplayCnt() const { return displayCnt_; }
    int getWinCnt() const { return winCnt_; }
    int getAddCnt() const { return addCnt_; }
    int getWaitTime() const { return waitTime_; }

    // Whether the streak grants the start booster (106-108) or the extra balls (109, 110) now.
    // Until the feature lands the streak grants nothing.
    bool isOpen(int) const { return false; }
    void updateStreakStatus() {}
    void addStreakWinCnt() { ++winCnt_; }
    void setForceUnlockState(bool force) { forceUnlock_ = force; }
    bool getForceUnlockState() const { return forceUnlock_; }

private:
    StreakConfig();

    int displayCnt_ = 0;
    int winCnt_ = 0;
    int addCnt_ = 0;
    int waitTime_ = 0;
    bool forceUnlock_ = false;
};
