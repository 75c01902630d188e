#pragma once

#include <functional>
#include <string>
#include <vector>

#include "feature/reward/PropRewardInfo.h"

// One segment of the lucky wheel.
struct SpinData {
    int id = 0;        // 0: no segment
    int weight = 0;    // relative chance in the draw
    std::string icon;  // picture name; empty: the picture of the first reward's item
    std::vector<PropRewardInfo> rewards;
};

// The lucky wheel's table "db/LuckyWheel.json" (row i is segment i of the wheel, i x 45 degrees),
// the draw of a segment by weight, and the spin counters' daily rules: 1 free and 9 ad spins a
// day, 120 s between ad spins, and the grant of a won segment whose claim never finished.
class SpinConfigMgr {
public:
    // false: the existing instance (built on first use); true: a new, empty one in place of the old.
    static SpinConfigMgr* getInstance(bool recreate = false);

    // Reads "db/LuckyWheel.json" through initWithData, then runs `callback` when set.
    void init(const std::function<void()>& callback);
    // Replaces the rows by the text's. A table the wheel cannot turn on (no row, or weights that sum
    // below 1) is refused whole and leaves no rows, so the wheel's button stays away.
    void initWithData(const std::string& json);

    SpinData getSpinData(int id) const;  // a copy of the first row with this id, else {0, 0, "", none}
    std::vector<SpinData> getSpinDatas() const { return rows_; }
    bool isUsable() const { return !rows_.empty(); }
    int getTotalWeight() const;

    // The row a draw of u in [1, total weight] lands on: rows take u in turn by their weight.
    int indexForDraw(int u) const;
    // A draw with the game's shared random generator; -1 when the table is empty.
    int drawIndex() const;

    const std::string& getTableText() const { return tableText_; }

    // Spin counters in the saved state.
    static constexpr int kFreeSpinsPerDay = 1;
    static constexpr int kAdSpinsPerDay = 9;
    static constexpr int kAdSpinCoolDown = 120;  // seconds between two ad spins

    // On a new local day (the saved refill day before today) the counters go back to 1 + 9; a clock
    // set back refills nothing. Answers whether it refilled.
    static bool refillForToday();
    static int getSpinsLeft();  // free plus ad spins
    // After a spin was taken: an ad spin that left 1 to 8 ad spins starts the cool-down (saved as
    // "spin_valid_time"); the free spin and the last ad spin start none.
    static void startCoolDownAfterSpin();
    static long getCoolDownEnd();
    // Grants, at x1, the segment a spin won but whose claim never finished, once: the saved id is
    // cleared first. Answers whether anything was pending.
    static bool recoverUnclaimedSpin();

private:
    std::vector<SpinData> rows_;
    std::string tableText_;
};
