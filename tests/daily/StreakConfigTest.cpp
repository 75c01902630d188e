/*
 * Puts a streak count and its deadline in the settings store, rebuilds the streak object from
 * them, and checks how wins and passing time change both. The fixture's clock stands still unless
 * a test moves now_, so deadlines can be compared to the exact second. A window lasts 1800
 * seconds: a win renews it, and a missed one costs a step. Any values must be in the store before
 * getIntance(true) builds the object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DailyFixture.h"
#include "feature/streak/StreakConfig.h"

namespace {

class Streak : public DailyFixture {
protected:
    // Both keys are written before the rebuild, since getIntance(true) takes its state from the
    // store. The deadline is an absolute time in seconds, so a negative offset makes a window that
    // has already ended.
    StreakConfig* withStreak(int streak, int deadlineFromNow) {
        store()->setIntegerForKey("TAG_StreakWinCnt", streak);
        store()->setIntegerForKey("TAG_StreakWaitTime", static_cast<int>(now_) + deadlineFromNow);
        return StreakConfig::getIntance(true);
    }
};

struct DecayCase {
    int streak;
    int deadlineFromNow;  // seconds; negative: passed
    int streakAfter;
    int deadlineAfter;  // from now
};
class StreakDecay : public Streak, public ::testing::WithParamInterface<DecayCase> {};

// A deadline T missed by 1900 seconds costs 1900 / 1800 + 1 = 2 steps, so 3 falls to 1. The new
// deadline is T + 3600, 1700 seconds from now. The last check reads the store, because the fall
// must be saved too.
TEST_P(StreakDecay, FallsOneStepPerWindowPassedAndEndsAtTheNextBoundary) {
    const DecayCase c = GetParam();
    StreakConfig* streak = withStreak(c.streak, c.deadlineFromNow);
    streak->updateStreakStatus();
    EXPECT_EQ(streak->getStreakWinCnt(), c.streakAfter);
    EXPECT_EQ(streak->getStreakWaitTime() - static_cast<int>(now_), c.deadlineAfter);
    EXPECT_EQ(store()->getIntegerForKey("TAG_StreakWinCnt", -1), c.streakAfter);
}

INSTANTIATE_TEST_SUITE_P(Times, StreakDecay,
                         ::testing::Values(DecayCase{3, 500, 3, 500},           // the window still runs
                                           DecayCase{3, 0, 2, 1800},            // it ends now
                                           DecayCase{3, -100, 2, 1700},         // T + 100: deadline T + 1800
                                           DecayCase{3, -1900, 1, 1700},        // T + 1900: deadline T + 3600
                                           DecayCase{4, -65 * 60, 1, 25 * 60},  // 4 - 2 - 1
                                           DecayCase{2, -3600, 0, 0},  // down to nothing: the deadline is now
                                           DecayCase{5, -86400, 0, 0},
                                           DecayCase{0, -100, 0, -100}));  // no streak: nothing moves

// Level 21 only unlocks the feature and leaves the count at 0. The next three wins come 600
// seconds apart, well inside the 1800-second window, so no step is lost between them.
TEST_F(Streak, ThreeQuickFirstWinsAfterLevelTwentyOneGiveStreakThree) {
    StreakConfig* streak = StreakConfig::getIntance(true);
    streak->onNewLevelWon(21);
    EXPECT_TRUE(streak->getForceUnlockState());
    EXPECT_EQ(streak->getStreakWinCnt(), 0);
    for (int level : {22, 23, 24}) {
        streak->onNewLevelWon(level);
        now_ += 600;
    }
    EXPECT_EQ(streak->getStreakWinCnt(), 3);
    EXPECT_TRUE(streak->isOpen(109));
    EXPECT_TRUE(streak->isOpen(108));
    EXPECT_TRUE(streak->isOpen(107));
    EXPECT_FALSE(streak->isOpen(110));
    EXPECT_FALSE(streak->isOpen(106));
    EXPECT_TRUE(streak->isChange());
    streak->onNewLevelWon(20);  // an older level: nothing
    EXPECT_EQ(streak->getStreakWinCnt(), 3);
}

// The new deadline counts from the win, and the 100 seconds still left are not added to it.
TEST_F(Streak, AWinAtFiveStaysFiveAndRenewsTheWindow) {
    StreakConfig* streak = withStreak(5, 100);
    streak->onNewLevelWon(40);
    EXPECT_EQ(streak->getStreakWinCnt(), 5);
    EXPECT_EQ(streak->getStreakWaitTime(), static_cast<int>(now_) + 1800);
}

// Four hours late is 14400 / 1800 + 1 = 9 steps, which takes 4 down to 0 before the win adds one.
// Counting the win first would give another result.
TEST_F(Streak, AWinAfterALongPauseStartsAgainFromOne) {
    StreakConfig* streak = withStreak(4, -4 * 3600);
    streak->onNewLevelWon(40);
    EXPECT_EQ(streak->getStreakWinCnt(), 1);
    EXPECT_EQ(streak->getStreakWaitTime(), static_cast<int>(now_) + 1800);
}

// The row index is the streak, and the order of ids within a row counts too. From four on, 110
// takes the place of 109.
TEST_F(Streak, EachValueOpensItsBoostersAndStoredNonsenseOpensNone) {
    const std::vector<std::vector<int>> rows = {
        {}, {107}, {107, 109}, {107, 109, 108}, {107, 110, 108}, {107, 110, 108, 106}};
    for (int s = 0; s <= 5; ++s) EXPECT_EQ(withStreak(s, 100)->getCurOpenIds(), rows[size_t(s)]) << s;
    // A count outside 0 to 5 is loaded as it stands, so the lookups must cope with it themselves.
    for (int stored : {-1, 6, 99}) {
        StreakConfig* streak = withStreak(stored, 100);
        EXPECT_TRUE(streak->getCurOpenIds().empty()) << stored;
        for (int id = 106; id <= 110; ++id) EXPECT_FALSE(streak->isOpen(id)) << stored;
        streak->setStreakWinCnt(stored);  // the next setter clamps it
        EXPECT_EQ(streak->getStreakWinCnt(), stored < 0 ? 0 : 5);
    }
}

TEST_F(Streak, DebugModeShortensTheWindowToThreeMinutes) {
    store()->setBoolForKey("debug_mode", true);
    StreakConfig* streak = StreakConfig::getIntance(true);
    streak->onNewLevelWon(30);
    EXPECT_EQ(streak->getStreakWaitTime(), static_cast<int>(now_) + 180);
}

TEST_F(Streak, SettersWriteOnlyChangesAndTheStateSurvivesARestart) {
    StreakConfig* streak = StreakConfig::getIntance(true);
    streak->setStreakDisplayCnt(2);
    streak->setStreakAddCnt(4);
    streak->onNewLevelWon(25);
    reopen();
    streak = StreakConfig::getIntance(true);
    EXPECT_EQ(streak->getStreakWinCnt(), 1);
    EXPECT_EQ(streak->getStreakDisplayCnt(), 2);
    EXPECT_EQ(streak->getStreakAddCnt(), 4);
    EXPECT_EQ(streak->getStreakWaitTime(), static_cast<int>(now_) + 1800);
    EXPECT_FALSE(streak->getForceUnlockState());  // memory only
}

// Whole hours are dropped: 3725 seconds is 1:02:05 and shows as 02:05, while 3600 shows 00:00.
// Negative time also shows 00:00.
TEST(StreakClock, ShowsMinutesAndSecondsLeft) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (Case c : {Case{1799, "29:59"}, Case{59, "00:59"}, Case{0, "00:00"}, Case{-5, "00:00"},
                   Case{3600, "00:00"}, Case{3725, "02:05"}})
        EXPECT_EQ(streakClockText(c.seconds), c.text) << c.seconds;
}

}  // namespace
