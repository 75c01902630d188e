#pragma once

#include <functional>
#include <string>

// The daily bonus table: rebuilt by the start-up configuration chain; the feature's own screens read it.
// Until the feature lands it only keeps the table's text.
class DailyRewardConfig {
public:
    // false: the existing instance (built on first use); true: a new one in place of the old.
    static DailyRewardConfig* getInstance(bool recreate = false);

    // Reads "db/DailyBonus.json"; a missing table leaves the built-in defaults. Runs `callback` when set.
    void load(const std::function<void()>& callback);

    const std::string& getTableText() const { return tableText_; }

private:
    std::string tableText_;
};
