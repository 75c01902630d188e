#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "FaultsFixture.h"
#include "data/QZUserDefault.h"
#include "tests/support/SavedState.h"

// A won level and its claim, with the game killed right after each store commit of the run in
// turn: every kill leaves the player's coins (in the wallet or parked for the next start), stars,
// best level, win streak and daily counters all as they were before the win or all as the win made
// them. A restart after a kill between the win and the claim credits the parked coins once.
namespace {

using namespace faults;

struct Progress {
    int coins = 0;    // wallet + parked
    int pending = 0;  // parked
    std::string stars;
    int firstLevel = 0;
    int streak = 0;
    int dailyDrops = 0;
    bool operator==(const Progress& o) const {
        return coins == o.coins && stars == o.stars && firstLevel == o.firstLevel && streak == o.streak &&
               dailyDrops == o.dailyDrops;
    }
};

Progress progressOf(const std::string& data) {
    Progress p;
    saved_state::with(data, [&](QZUserDefault* saved) {
        p.pending = saved->getIntegerForKey("SAVE_WAIT_OVER_EARN_GOLD", 0);
        p.coins = saved->getIntegerForKey("cur_gold_num", 0) + p.pending;
        p.stars = saved->getStringForKey("level_finish_state", "");
        p.firstLevel = saved->getIntegerForKey("game_first_level", 0);
        p.streak = saved->getIntegerForKey("TAG_StreakWinCnt", 0);
        p.dailyDrops = saved->getIntegerForKey("mLocalDailyDropAllCnt", 0);
    });
    return p;
}

std::string describe(const Progress& p) {
    return "coins " + std::to_string(p.coins) + " (parked " + std::to_string(p.pending) + "), stars \"" +
           p.stars + "\", game_first_level " + std::to_string(p.firstLevel) + ", streak " +
           std::to_string(p.streak) + ", daily drops " + std::to_string(p.dailyDrops);
}

struct WinCase {
    const char* name;
    int wonLevels;       // levels won before the run, three stars each
    int settleFrames;    // a run beforehand that writes the start-up once, or 0
    const char* script;  // the win and its claim
    int frames;
};
class KillMidWin : public ::testing::TestWithParam<WinCase> {};

TEST_P(KillMidWin, EveryCommitLeavesTheWinAllOldOrAllNew) {
    const WinCase c = GetParam();
    const std::string prefix = std::string("faults_kill_") + c.name;
    const std::string base = freshFolder(prefix + "_base");
    if (c.wonLevels > 0) {
        saved_state::with(base, [&](QZUserDefault* saved) {
            saved->setStringForKey("level_finish_state", std::string(c.wonLevels, '3'));
            saved->setBoolForKey("mUnlockStarBoxState", true);
        });
    }
    if (c.settleFrames > 0) {
        ASSERT_EQ(runGame({base, "", "", c.settleFrames, "", prefix + "_base.log"}).code, 0);
    }
    const Progress before = progressOf(base);
    const std::string script = writeScript(prefix, c.script);

    const std::string whole = outputPath(prefix + "_whole/");
    copyFolder(base, whole);
    const GameRun won = runGame({whole, script, "", c.frames, "", prefix + "_whole.log"});
    ASSERT_TRUE(won.exited && won.code == 0) << won.log;
    const Progress after = progressOf(whole);
    ASSERT_NE(after.stars, before.stars) << "the scripted win did not pass the level\n" << won.log;
    ASSERT_GT(after.coins, before.coins) << "the win paid no coins";
    ASSERT_EQ(after.pending, 0) << "the coins were not claimed";

    // Kill after commit k, for k = 1, 2, ... until a run has fewer commits than k and ends by itself.
    constexpr int kParallel = 4;
    int killed = 0;
    int parkedKills = 0;
    bool finished = false;
    for (int first = 1; !finished && first < 400; first += kParallel) {
        std::vector<RunOptions> runs;
        for (int k = first; k < first + kParallel; ++k) {
            const std::string slot = prefix + "_" + std::to_string(k - first);
            copyFolder(base, outputPath(slot + "/"));
            runs.push_back({outputPath(slot + "/"), script, "", c.frames,
                            "PLOMBARO_FAULT_KILL_AFTER_COMMITS=" + std::to_string(k), slot + ".log"});
        }
        const std::vector<GameRun> results = runGames(runs, kParallel);
        for (size_t i = 0; i < results.size(); ++i) {
            const int k = first + static_cast<int>(i);
            const GameRun& r = results[i];
            if (r.exited) {
                ASSERT_EQ(r.code, 0) << "kill after commit " << k << ": " << r.log;
                finished = true;
                continue;
            }
            ASSERT_EQ(r.code, SIGKILL) << "kill after commit " << k << ": " << r.log;
            ++killed;
            const Progress p = progressOf(runs[i].data);
            EXPECT_TRUE(p == before || p == after)
                << "kill after commit " << k << " left " << describe(p) << "; before the win "
                << describe(before) << ", after it " << describe(after);
            if (p.pending == 0 || !(p == after)) continue;
            // Killed between the win and the claim: the next start credits the parked coins, once.
            ++parkedKills;
            ASSERT_EQ(runGame({runs[i].data, "", "", 60, "", prefix + "_restart.log"}).code, 0);
            const Progress restarted = progressOf(runs[i].data);
            EXPECT_EQ(restarted.pending, 0) << "kill after commit " << k;
            EXPECT_EQ(restarted.coins, after.coins) << "kill after commit " << k;
        }
    }
    EXPECT_TRUE(finished) << "the run never ended by itself";
    EXPECT_GT(parkedKills, 0) << "no kill fell between the win and the claim";
    std::printf("%s: killed after each of %d commits; %d of them between the win and the claim\n", c.name,
                killed, parkedKills);
}

// Design points (720 x 1280, y up): the daily tasks' close button, the bottom bar's next level, the
// level-start dialog's Play, the win dialog's Claim. A new player goes straight into level 1, whose
// board is ready by frame 270; F3 is the developer's pass.
INSTANTIATE_TEST_SUITE_P(
    Wins, KillMidWin,
    ::testing::Values(
        WinCase{"first_level", 0, 200, "270 key F3\n1020 tap 225 414\n", 1500},
        // Level 22 won for the first time: daily tasks and the win streak count it too.
        WinCase{"streak_level", 21, 0,
                "200 tap 652 1158\n+60 tap 400 85\n+90 tap 285 368\n+240 key F3\n+1200 tap 225 414\n", 2350}),
    [](const ::testing::TestParamInfo<WinCase>& c) { return std::string(c.param.name); });

}  // namespace
