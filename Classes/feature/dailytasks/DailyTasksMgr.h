#pragma once

#include <functional>
#include <string>

// The daily tasks: rebuilt by the start-up configuration chain; the feature's own screens read it. Until the
// feature lands it only keeps the table's text.
class DailyTasksMgr {
public:
    // false: the existing instance (built on first use); true: a new one in place of the old.
    static DailyTasksMgr* getInstance(bool recreate = false);

    // Reads "db/DailyTasksConfig.json"; a missing table leaves the built-in defaults. Runs `callback` when
    // set.
    void loadLocalConfigs(const std::function<void()>& callback);

    const std::string& getTableText() const { return tableText_; }

    // The attempt's counters: the level dialogs roll them back on a loss or a quit, save them on a
    // win, and bring the day's tasks up to date. Until the feature lands they keep no counters.
    void restoreDailyRecords() {}
    void checkAndUpdateTasks() {}
    void clearDailyRecords() {}
    void saveDailyRecords() {}
    void addOneRecord(int& counter) { ++counter; }
    int& getDailyHelpNyanCnt() { return helpNyanCnt_; }

private:
    std::string tableText_;
    int helpNyanCnt_ = 0;
};
