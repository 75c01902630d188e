// The event tables and challenge levels the game ships: the wheel can turn, the tree has its gifts
// and a big final one, and every challenge day around now has a fair board whose big coins hang
// from a single colour group.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "data/LevelData.h"
#include "feature/challenge/CalendarRules.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "feature/christmas/ChristmasMgr.h"
#include "feature/spin/SpinConfigMgr.h"
#include "tests/data/DataFixture.h"

namespace {

class ShippedTables : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        now_ = localNoon(2026, 12, 27);
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(PLOMBARO_ASSET_ROOT) + "/");
    }
};

using Cell = std::pair<int, int>;

int rowWidth(int row) {
    return row % 2 ? 10 : 11;
}

std::vector<Cell> neighbours(const Cell& c, int rows) {
    const auto [r, col] = c;
    std::vector<Cell> all = r % 2 == 0 ? std::vector<Cell>{{r - 1, col - 1}, {r - 1, col},     {r, col - 1},
                                                           {r, col + 1},     {r + 1, col - 1}, {r + 1, col}}
                                       : std::vector<Cell>{{r - 1, col}, {r - 1, col + 1}, {r, col - 1},
                                                           {r, col + 1}, {r + 1, col},     {r + 1, col + 1}};
    std::vector<Cell> out;
    for (const Cell& n : all)
        if (n.first >= 0 && n.first < rows && n.second >= 0 && n.second < rowWidth(n.first)) out.push_back(n);
    return out;
}

TEST_F(ShippedTables, TheWheelHasEightSegmentsEachWithAReward) {
    SpinConfigMgr* wheel = SpinConfigMgr::getInstance(true);
    wheel->init(nullptr);
    const auto rows = wheel->getSpinDatas();
    ASSERT_EQ(rows.size(), 8u);
    std::set<int> ids;
    for (const auto& row : rows) {
        EXPECT_GT(row.weight, 0) << row.id;
        EXPECT_FALSE(row.rewards.empty()) << row.id;
        ids.insert(row.id);
    }
    EXPECT_EQ(ids.size(), 8u);
}

TEST_F(ShippedTables, TheTreeHasTenGiftsAndABigFinalOne) {
    ChristmasMgr* christmas = ChristmasMgr::getInstance(true);
    christmas->loadLocalConfigs(nullptr);
    const auto& gifts = christmas->getConfigs();
    ASSERT_EQ(gifts.size(), 11u);
    for (size_t i = 0; i < gifts.size(); ++i) {
        EXPECT_EQ(gifts[i]->getId(), static_cast<int>(i) + 1);
        EXPECT_FALSE(gifts[i]->rewards.empty());
    }
    EXPECT_TRUE(christmas->isOpen());  // 27 December
}

TEST_F(ShippedTables, EveryChallengeDayAroundTodayHasAFairCoinBoard) {
    ChallengeConfigMgr* challenge = ChallengeConfigMgr::getInstance(true);
    challenge->init(nullptr);
    const int today = ChallengeConfigMgr::getTodayDate();
    ASSERT_EQ(today, 20261227);
    int before = 0, after = 0;
    for (const auto& [date, entry] : challenge->getAllConfigs()) {
        SCOPED_TRACE(date);
        (date <= today ? before : after) += 1;
        LevelData* level = LevelDataMgr::getInstance(false)->getLevelDataByDate(date);
        ASSERT_NE(level, nullptr);
        ASSERT_FALSE(level->map.empty());
        EXPECT_EQ(level->targetType, LEVEL_TARGET_COINS);
        EXPECT_GE(level->bubbles, 20);
        const int rows = static_cast<int>(level->map.size());
        auto kind = [&](const Cell& c) {
            const auto& row = level->map[c.first];
            return c.second < static_cast<int>(row.size()) ? row[c.second] : 0;
        };
        int bigCoins = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < rowWidth(r); ++c) {
                if (kind({r, c}) != 20) continue;
                ++bigCoins;
                // The coin with its six satellites, and every ball touching them: one colour.
                std::set<Cell> coin{{r, c}};
                for (const Cell& n : neighbours({r, c}, rows)) coin.insert(n);
                std::set<int> holders;
                std::set<Cell> holderCells;
                for (const Cell& part : coin)
                    for (const Cell& n : neighbours(part, rows))
                        if (!coin.count(n) && kind(n) != 0) {
                            holders.insert(kind(n));
                            holderCells.insert(n);
                        }
                ASSERT_EQ(holders.size(), 1u) << "coin at " << r << "," << c;
                EXPECT_EQ(*holders.begin() & 63, 1) << "held by colour balls";
                // ... of one connected group, so one matching shot clears them all.
                std::set<Cell> group{*holderCells.begin()};
                std::vector<Cell> open{*holderCells.begin()};
                while (!open.empty()) {
                    Cell at = open.back();
                    open.pop_back();
                    for (const Cell& n : neighbours(at, rows))
                        if (kind(n) == *holders.begin() && group.insert(n).second) open.push_back(n);
                }
                for (const Cell& h : holderCells) EXPECT_TRUE(group.count(h));
                EXPECT_GE(group.size(), 2u);
            }
        EXPECT_GE(bigCoins, 1);
    }
    EXPECT_GE(before, 15);
    EXPECT_GE(after, 15);
}

// Days since 1 March of year 0 of a YYYYMMDD date, on the Gregorian calendar.
long civilDay(int date) {
    int y = date / 10000, m = date / 100 % 100;
    const int d = date % 100;
    y -= m <= 2;
    const long era = y / 400, yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

int nextDate(int date) {
    const int y = date / 10000, m = date / 100 % 100, d = date % 100;
    if (d < CalendarRules::daysInMonth(y, m)) return date + 1;
    return m == 12 ? (y + 1) * 10000 + 101 : y * 10000 + (m + 1) * 100 + 1;
}

// The same day two months on, or that month's last day when it is shorter.
int twoMonthsLater(int date) {
    int y = date / 10000, m = date / 100 % 100 + 2;
    if (m > 12) {
        m -= 12;
        ++y;
    }
    return y * 10000 + m * 100 + std::min(date % 100, CalendarRules::daysInMonth(y, m));
}

// The table runs to the end of 2029 at least, every day from its first to its last has an entry,
// and no board comes back sooner than two months later.
TEST_F(ShippedTables, TheChallengeTableHasADayForEveryDayToItsEndAndRotatesItsBoards) {
    ChallengeConfigMgr* challenge = ChallengeConfigMgr::getInstance(true);
    challenge->init(nullptr);
    const std::map<int, ChallengeConfig> all = challenge->getAllConfigs();
    ASSERT_FALSE(all.empty());
    const int first = all.begin()->first, last = all.rbegin()->first;
    EXPECT_GE(last, 20291231);
    std::map<int, int> lastSeen;  // board -> the day it was last played
    for (int date = first; date <= last; date = nextDate(date)) {
        const ChallengeConfig* entry = challenge->getConfig(date);
        ASSERT_NE(entry, nullptr) << "no challenge on " << date;
        auto seen = lastSeen.find(entry->id);
        if (seen != lastSeen.end()) {
            EXPECT_GE(date, twoMonthsLater(seen->second)) << "board " << entry->id << " again on " << date;
        }
        lastSeen[entry->id] = date;
    }
    EXPECT_EQ(static_cast<long>(all.size()), civilDay(last) - civilDay(first) + 1);
}

}  // namespace
