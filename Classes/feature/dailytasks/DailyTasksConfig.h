#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "feature/reward/PropRewardInfo.h"

// The counter a daily task reads: one per thing the board and the level dialogs count.
enum DailyTaskType : int {
    DAILY_TASK_CLEAR_ALL = 1,
    DAILY_TASK_CLEAR_RED = 2,
    DAILY_TASK_CLEAR_GREEN = 3,
    DAILY_TASK_CLEAR_BLUE = 4,
    DAILY_TASK_CLEAR_YELLOW = 5,
    DAILY_TASK_SAVE_LOONG = 6,
    DAILY_TASK_HELP_NYAN = 7,
    DAILY_TASK_BOUNCE = 8,
    DAILY_TASK_DROP_ALL = 9,
    DAILY_TASK_USE_PROP_BLACK = 10,
    DAILY_TASK_USE_PROP_LASER = 11,
    DAILY_TASK_USE_PROP_BOMB = 12,
    DAILY_TASK_USE_PROP_LIGHT = 13,
    DAILY_TASK_CLEAR_BOMB = 14,
    DAILY_TASK_CLEAR_WOOD = 15,
    DAILY_TASK_CLEAR_LIGHT = 16,
    DAILY_TASK_CLEAR_SPRITE = 17,
    DAILY_TASK_CLEAR_ENERGY = 18,
    DAILY_TASK_CLEAR_AIR = 19,
};
constexpr int kDailyTaskTypeCount = 19;

// One daily task of the table: its state, slot, id, counter and target packed in one 32-bit word
// (bits 0-1 state, 2-4 group or slot, 5-10 id, 11-16 counter type, 17-31 target; values are cut
// to these widths), its rewards, icon and description key. Built by the task manager and never
// copied: the manager's lists hold pointers to it.
class DailyTasksConfig {
public:
    enum State : int { kClaimable = 0, kOngoing = 1, kClaimed = 2 };

    static constexpr int kMaxId = 63;         // 6 bits in the word (the day's saved list keeps 5)
    static constexpr int kMaxTarget = 32767;  // 15 bits

    DailyTasksConfig() = default;
    DailyTasksConfig(const DailyTasksConfig&) = delete;
    DailyTasksConfig& operator=(const DailyTasksConfig&) = delete;

    int getState() const { return field(0, 2); }
    void setState(int v) { setField(0, 2, v); }
    int getGroup() const { return field(2, 3); }  // the table's group, or the slot of a beginner task
    void setGroup(int v) { setField(2, 3, v); }
    int getId() const { return field(5, 6); }
    void setId(int v) { setField(5, 6, v); }
    int getTaskType() const { return field(11, 6); }
    void setTaskType(int v) { setField(11, 6, v); }
    int getTargetNum() const { return field(17, 15); }
    void setTargetNum(int v) { setField(17, 15, v); }
    uint32_t getWord() const { return word_; }

    std::vector<PropRewardInfo> rewards;
    std::string icon = "undefine";
    std::string taskDescribe = "undefine";

private:
    int field(int shift, int bits) const { return static_cast<int>((word_ >> shift) & ((1u << bits) - 1u)); }
    void setField(int shift, int bits, int v) {
        const uint32_t mask = ((1u << bits) - 1u) << shift;
        word_ = (word_ & ~mask) | ((static_cast<uint32_t>(v) << shift) & mask);
    }

    uint32_t word_ = 0;
};
