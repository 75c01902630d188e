/*
 * Checks the rules behind the daily challenge without any dialogs: how day states are stored, how
 * the table is read, and how the calendar lays out months, chooses pages and selects a day.
 * ChallengeConfigMgr keeps one digit per day in a string counted from 1 July 2022, and
 * CalendarRules works from that string and the table. The fixture controls the clock and the data
 * folder, and both must be ready before build() makes a new manager. Tests that reopen the
 * settings and build again show what survives a restart.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "feature/challenge/CalendarRules.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "tests/data/DataFixture.h"

namespace {

class ChallengeTest : public DataFixture {
protected:
    // The clock is set to day 0 of the challenge before the manager is built, because a first run
    // fills in the states of the days already gone by.
    void SetUp() override {
        DataFixture::SetUp();
        now_ = localNoon(2022, 7, 1);
        restartAsNewPlayer();
        build();
    }
    // An empty data folder, ready to be written again.
    void restartAsNewPlayer() {
        freshDataFolder();
        std::filesystem::create_directories(dir_ + "/data");
        reopen();
    }
    // Replaces the shared manager and refreshes mgr with it. Use mgr after this call and not a
    // pointer saved earlier.
    ChallengeConfigMgr* build() {
        mgr = ChallengeConfigMgr::getInstance(true);
        return mgr;
    }
    ChallengeConfigMgr* mgr = nullptr;
};

TEST_F(ChallengeTest, AFirstRunMarksEveryDaySinceTheFirstChallengeNotWon) {
    EXPECT_EQ(mgr->getChallengeState(), "");  // on the first challenge day itself
    now_ = localNoon(2022, 7, 11);
    restartAsNewPlayer();
    build();
    // The 11th of July has index 10, so the ten days 0 to 9 get a zero and today gets none. On the
    // first day itself the string is empty for the same reason.
    EXPECT_EQ(mgr->getChallengeState(), "0000000000");
    EXPECT_EQ(settings()->getStringForKey("mChallengeState", "?"), "0000000000");
    EXPECT_EQ(mgr->getCurDate(), 20220711);  // the default current day is today
}

TEST_F(ChallengeTest, DayStatesGrowAsTheyAreSet) {
    mgr->setChallengeState(20220701, 1);
    EXPECT_EQ(mgr->getChallengeState(), "1");
    // The 5th of July has index 4, so the string grows from "1" to five digits, with zeros filling
    // the days skipped.
    mgr->setChallengeState(20220705, 2);
    EXPECT_EQ(mgr->getChallengeState(), "10002");
    struct Case {
        int date, state;
    };
    // Reading is harmless outside the string: days before the first one and days beyond its end
    // both give 0, and the string does not grow.
    for (Case c : {Case{20220701, 1}, Case{20220705, 2}, Case{20220703, 0}, Case{20220706, 0},
                   Case{20220630, 0}, Case{20991231, 0}})
        EXPECT_EQ(mgr->getChallengeState(c.date), c.state) << c.date;
    mgr->setChallengeState(20220630, 1);  // before the first day: nothing
    EXPECT_EQ(mgr->getChallengeState(), "10002");
    mgr->setCurDate(20220705);
    EXPECT_TRUE(mgr->getCurChallengeState());
    // A new manager on reopened settings has to find both the states and the current day again.
    reopen();
    build();
    EXPECT_EQ(mgr->getChallengeState(), "10002");
    EXPECT_EQ(mgr->getCurDate(), 20220705);
}

TEST_F(ChallengeTest, TheDayIndexIgnoresDaylightSavingChanges) {
    const char* old = std::getenv("TZ");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // The night of 26 March 2023 is an hour short in Berlin, so these two days are 47 hours apart;
    // cutting that down to whole 24-hour days would give 1. The October pair covers the opposite
    // change, with 49 hours.
    EXPECT_EQ(ChallengeConfigMgr::getChallengeDay(20230327) - ChallengeConfigMgr::getChallengeDay(20230325),
              2);
    EXPECT_EQ(ChallengeConfigMgr::getChallengeDay(20231030) - ChallengeConfigMgr::getChallengeDay(20231028),
              2);
    EXPECT_EQ(ChallengeConfigMgr::getChallengeDay(20220711), 10);
    // The day before the first challenge gives -1, which is how earlier dates are told apart from
    // index 0.
    EXPECT_EQ(ChallengeConfigMgr::getChallengeDay(20220630), -1);
    // The time zone belongs to the whole process, so it is put back for later tests, including the
    // case where it was not set at all.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(ChallengeTest, TheTableKeepsTheLaterEntryOfADateAndSpansItsMonths) {
    // The string entry is skipped. The second entry for 3 December replaces the first entirely:
    // its badly typed bg and logic fall back to empty and 0 and do not keep "bg_snow" and 2.
    mgr->initWithData(R"([
      {"date": 20261203, "id": 4, "bg": "bg_snow", "logic": 2, "bubbles": 30},
      "skip me",
      {"date": 20270115, "id": 5},
      {"date": 20261203, "id": 6, "bg": 7, "logic": "x", "bubbles": 22}
    ])");
    ASSERT_NE(mgr->getConfig(20261203), nullptr);
    EXPECT_EQ(mgr->getConfig(20261203)->id, 6);
    EXPECT_EQ(mgr->getConfig(20261203)->bg, "");
    EXPECT_EQ(mgr->getConfig(20261203)->logic, 0);
    EXPECT_EQ(mgr->getConfig(20261203)->bubbles, 22);
    EXPECT_EQ(mgr->getConfig(20261204), nullptr);
    EXPECT_EQ(mgr->getAllConfigs().size(), 2u);
    EXPECT_EQ(mgr->getMinYearMonth(), 202612);
    EXPECT_EQ(mgr->getMaxYearMonth(), 202701);
    // An object at the top level is not a list of days, so the table stays empty and the first
    // month stays at 999999, later than any real month.
    build()->initWithData("{\"date\": 1}");
    EXPECT_TRUE(mgr->getAllConfigs().empty());
    EXPECT_EQ(mgr->getMinYearMonth(), 999999);
}

TEST(CalendarRulesTest, MonthLengthsFollowTheGregorianRule) {
    struct Case {
        int year, month, days;
    };
    // 2100 is divisible by 100 but not by 400 and has no leap day, while 2000 has one.
    for (Case c : {Case{2100, 2, 28}, Case{2024, 2, 29}, Case{2000, 2, 29}, Case{2026, 2, 28},
                   Case{2026, 4, 30}, Case{2026, 12, 31}, Case{2027, 1, 31}})
        EXPECT_EQ(CalendarRules::daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(CalendarRulesTest, AMonthStartingOnSaturdayPutsItsSecondDayOnTheNextRow) {
    ASSERT_EQ(CalendarRules::weekdayOfFirst(202608), 6);
    EXPECT_EQ(CalendarRules::cellPosition(6, 1), eng::Vec2(35 + 83 * 6, 340));
    // Day 2 falls in slot 6 + 1 = 7, which is column 0 of the second row: x = 35 and y = 340 - 58
    // = 282.
    EXPECT_EQ(CalendarRules::cellPosition(6, 2), eng::Vec2(35, 282));
    EXPECT_EQ(CalendarRules::weekdayOfFirst(202611), 0);
    // Day 30 of a month starting on Sunday is slot 29 = 4 * 7 + 1, so column 1 of the fifth row.
    EXPECT_EQ(CalendarRules::cellPosition(0, 30), eng::Vec2(35 + 83, 340 - 58 * 4));
}

TEST(CalendarRulesTest, PagesRunFromTheFirstMonthAcrossTheYearEnd) {
    // December has to be followed by 202701; simply adding 1 would produce 202613.
    EXPECT_EQ(CalendarRules::monthsBetween(202611, 202702),
              (std::vector<int>{202611, 202612, 202701, 202702}));
    EXPECT_EQ(CalendarRules::monthsBetween(202612, 202612), (std::vector<int>{202612}));
    EXPECT_TRUE(CalendarRules::monthsBetween(999999, 202612).empty());  // an empty table
    EXPECT_TRUE(CalendarRules::monthsBetween(202701, 202612).empty());  // a table that starts later
    EXPECT_EQ(CalendarRules::monthsBetween(0, 202612).size(), 0u);
}

// Pages are the months that hold entries, up to today's: a month the table skips gets none, and a
// table that ended before today stops at its last month.
TEST_F(ChallengeTest, PagesAreTheTablesMonthsUpToTodaysAndStopWhereTheTableEnds) {
    struct Case {
        const char* name;
        const char* table;
        int today;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"up to today's month",
         R"([{"date": 20261130, "id": 1}, {"date": 20270215, "id": 2}])",
         20270101,
         {202611}},
        {"a skipped month gets no page",
         R"([{"date": 20261130, "id": 1}, {"date": 20270115, "id": 2}, {"date": 20270301, "id": 3}])",
         20270310,
         {202611, 202701, 202703}},
        {"months past the table's end get none",
         R"([{"date": 20261130, "id": 1}, {"date": 20261201, "id": 2}])",
         20270520,
         {202611, 202612}},
        {"an empty table has none", "[]", 20270520, {}},
    };
    for (const Case& c : cases) {
        // Each table gets a new manager, so no months are carried over from the case before.
        build()->initWithData(c.table);
        EXPECT_EQ(CalendarRules::pageMonths(*mgr, c.today), c.pages) << c.name;
    }
}

// The selection rule on a small table around 27 December 2026.
TEST_F(ChallengeTest, TheCalendarSelectsAnOpenDayPreferringTheSameMonth) {
    now_ = localNoon(2026, 12, 27);
    restartAsNewPlayer();
    build()->initWithData(
        R"([{"date": 20261128, "id": 1}, {"date": 20261129, "id": 2}, {"date": 20261201, "id": 3},
      {"date": 20261202, "id": 4}, {"date": 20261230, "id": 5}, {"date": 20270102, "id": 6}])");
    // Today has no entry in the table, and two entries lie after it, so the cases can tell "latest
    // open day" from "last entry".
    const int today = 20261227;
    struct Case {
        const char* name;
        std::vector<int> finished;
        std::vector<int> won;
        int selected, expected;
    };
    // In these rows finished means state 2 and won means state 1. A state 1 day can still be
    // selected; a result of 0 means that nothing open was found for a finished selection.
    const Case cases[] = {
        {"an open day stays", {}, {}, 20261201, 20261201},
        {"a won but unshown day stays open", {}, {20261202}, 20261202, 20261202},
        {"finished: the same month's earlier open day beats the next month's",
         {20261129},
         {},
         20261129,
         20261128},
        {"finished: the next open day in the same month", {20261201}, {}, 20261201, 20261202},
        {"finished: next month when the month has none left", {20261128, 20261129}, {}, 20261129, 20261201},
        {"finished: days after today are never chosen",
         {20261201, 20261202, 20261128, 20261129},
         {},
         20261202,
         0},
        {"no entry: the latest open day up to today", {}, {}, 20261227, 20261202},
        {"no entry and nothing open: stays",
         {20261128, 20261129, 20261201, 20261202},
         {},
         20261227,
         20261227},
        {"none selected picks the latest open day", {20261202}, {}, 0, 20261201},
    };
    for (const Case& c : cases) {
        // Resets each day through today to 0, so cases do not inherit states. The 27th of December
        // 2026 has index 1640, and the + 1 makes 1641 digits so that today has its own.
        mgr->setChallengeState(
            std::string(static_cast<size_t>(ChallengeConfigMgr::getChallengeDay(today)) + 1, '0'));
        for (int d : c.finished) mgr->setChallengeState(d, 2);
        for (int d : c.won) mgr->setChallengeState(d, 1);
        EXPECT_EQ(CalendarRules::selectDate(*mgr, c.selected, today), c.expected) << c.name;
    }
}

}  // namespace
