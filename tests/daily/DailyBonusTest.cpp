/*
 * Checks how the daily bonus picks a day of its seven-day cycle and how its reward table is read.
 * The first part passes day numbers and a saved index straight to DailyBonusDay::of; the calendar
 * test makes the day numbers from real dates and feeds each result back as the next saved state.
 * The table tests parse literal JSON, then load the shipped table through the singleton.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DailyFixture.h"
#include "feature/dailybonus/DailyRewardConfig.h"

namespace {

struct DayCase {
    const char* name;
    int daysSinceClaim;  // today - last claim day; -1: the last claim lies a day ahead (clock set back)
    bool neverClaimed;
    int savedIndex;
    int dayIndex;
    bool canClaim;
};
class DailyBonusDays : public ::testing::TestWithParam<DayCase> {};

// The saved index names the next day to claim, so after a claim today the day shown is the one
// before it: saved 2 gives 1, and saved 0 wraps round to 6. A gap of two days or an index outside
// the cycle starts again at 0.
TEST_P(DailyBonusDays, PicksTheDayOfTheCycle) {
    const DayCase c = GetParam();
    const int today = 45900;
    // A last day of 0 stands for no claim yet. With -1 the last claim falls on 45901, one day
    // after today, and nothing can be claimed.
    const int last = c.neverClaimed ? 0 : today - c.daysSinceClaim;
    const DailyBonusDay day = DailyBonusDay::of(today, last, c.savedIndex);
    EXPECT_EQ(day.dayIndex, c.dayIndex);
    EXPECT_EQ(day.canClaim, c.canClaim);
}

INSTANTIATE_TEST_SUITE_P(Days, DailyBonusDays,
                         ::testing::Values(DayCase{"first_ever", 0, true, 0, 0, true},
                                           DayCase{"yesterday_at_day_3", 1, false, 3, 3, true},
                                           DayCase{"two_days_ago", 2, false, 3, 0, true},
                                           DayCase{"after_day_7", 1, false, 0, 0, true},
                                           DayCase{"claimed_day_7_today", 0, false, 0, 6, false},
                                           DayCase{"claimed_day_2_today", 0, false, 2, 1, false},
                                           DayCase{"clock_set_back", -1, false, 4, 4, false},
                                           DayCase{"saved_index_out_of_range", 1, false, 12, 0, true}),
                         [](const ::testing::TestParamInfo<DayCase>& c) {
                             return std::string(c.param.name);
                         });

class DailyBonusCalendar : public DailyFixture {};

// Day numbers of real local dates, through a year end after a leap year and back.
TEST_F(DailyBonusCalendar, ConsecutiveDaysAcrossAYearEndKeepTheCycleGoing) {
    struct Date {
        int y, m, d;
    };
    // Noon keeps the time well inside its day, and the fixture's UTC zone makes the local day
    // equal the date given. tm counts years from 1900 and months from 0.
    auto dayOf = [](Date date) {
        std::tm tm{};
        tm.tm_year = date.y - 1900;
        tm.tm_mon = date.m - 1;
        tm.tm_mday = date.d;
        tm.tm_hour = 12;
        return localDayNumber(timegm(&tm));
    };
    int saved = 0, last = 0;
    for (Date date : {Date{2024, 12, 29}, Date{2024, 12, 30}, Date{2024, 12, 31}, Date{2025, 1, 1},
                      Date{2025, 1, 2}, Date{2025, 1, 3}, Date{2025, 1, 4}, Date{2025, 1, 5}}) {
        const DailyBonusDay day = DailyBonusDay::of(dayOf(date), last, saved);
        ASSERT_TRUE(day.canClaim) << date.y << "-" << date.m << "-" << date.d;
        // A year end that did not count as one day would break the streak: after three claims
        // saved is 3 on 1 January, and a reset would give 0.
        EXPECT_EQ(day.dayIndex, saved) << date.y << "-" << date.m << "-" << date.d;
        saved = (day.dayIndex + 1) % 7;
        last = dayOf(date);
    }
    EXPECT_EQ(saved, 1);  // eight days in a row: day 1 again, then day 2 next
}

TEST(DailyBonusTable, ReadsEachDaysRewardsUntilThePairsEnd) {
    // Six entries give five days, as the string is skipped. Day 2 ends at item 104 because reward3
    // has no number3, while a refused item 0 does not stop the reading, so 102 is still taken. An
    // id that is missing or not a number becomes 0, and the fractional reward1 leaves its day
    // empty.
    const auto days = DailyRewardConfig::parse(R"([
        {"id": 1, "reward1": 1, "number1": 100},
        {"id": 2, "reward1": 1, "number1": 150, "reward2": 104, "number2": 1, "reward3": 101},
        "not a day",
        {"reward1": 1, "number1": 200, "reward2": 0, "number2": 5, "reward3": 102, "number3": 1},
        {"id": "x", "reward1": 1.5, "number1": 10},
        {"id": 6}
    ])");
    ASSERT_EQ(days.size(), 5u);
    EXPECT_EQ(days[0].rewards, (std::vector<PropRewardInfo>{{1, 100}}));
    EXPECT_EQ(days[1].rewards, (std::vector<PropRewardInfo>{{1, 150}, {104, 1}}));
    EXPECT_EQ(days[2].id, 0);
    EXPECT_EQ(days[2].rewards, (std::vector<PropRewardInfo>{{1, 200}, {102, 1}}));  // item 0 refused
    EXPECT_EQ(days[3].id, 0);
    EXPECT_TRUE(days[3].rewards.empty());
    EXPECT_TRUE(days[4].rewards.empty());
    for (const char* text : {"", "{}", "[1, 2", "null"})
        EXPECT_TRUE(DailyRewardConfig::parse(text).empty()) << text;
}

TEST_F(DailyBonusCalendar, TheShippedTableHasSevenDaysEachWithARewardAndLoadsOnce) {
    auto* config = DailyRewardConfig::getInstance(true);
    int called = 0;
    config->load([&called] { ++called; });
    const auto days = config->getDailyRewards();
    ASSERT_EQ(days.size(), 7u);
    for (const auto& day : days) EXPECT_FALSE(day.rewards.empty()) << day.id;
    // The second load must still run its callback, but must not append the table again, which
    // would give 14 days.
    config->load([&called] { ++called; });
    EXPECT_EQ(called, 2);
    EXPECT_EQ(config->getDailyRewards().size(), 7u);
}

}  // namespace
