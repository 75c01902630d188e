/*
 * Checks what commitLevelWin saves in GameData and what it answers to its caller. A test puts
 * saved settings in place, gets GameData afresh with getInstance(true), commits a score against a
 * small level built here, and compares stars, passed level and pending coins. Getting GameData
 * afresh also plays a restart of the game, which pays out coins nobody claimed.
 */
#include <gtest/gtest.h>

#include <string>

#include "FlowFixture.h"
#include "data/LevelData.h"
#include "ui/dialog/LevelWinCommit.h"

namespace {

// A stage's first number is its score and its last the coins: 2500 reaches the stages at 1000 and
// 2000, which makes two stars and 10 + 10 coins.
LevelData levelWithStages(int id) {
    LevelData level;
    level.id = id;
    level.stages = {{0, 1, 0}, {1000, 1, 10}, {2000, 1, 10}, {3000, 1, 20}};
    return level;
}

struct WinCase {
    const char* name;
    std::string saved;  // stars of the levels won before
    int levelId, score;
    int stars, added, coins;  // saved stars after, added stars, pending coins
};

class WinCommit : public AppFixture, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinCommit, SavesImprovedStarsAndParksTheirCoins) {
    const WinCase& c = GetParam();
    // Has to be stored before getInstance(true), which reads it; each digit holds one level's
    // stars.
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", c.saved);
    GameData* data = GameData::getInstance(true);
    const LevelData level = levelWithStages(c.levelId);
    const LevelWinResult r = commitLevelWin(c.levelId, c.score, &level);
    EXPECT_EQ(data->getStarNum(c.levelId), c.stars);
    EXPECT_EQ(r.addedStars, c.added);
    EXPECT_EQ(data->getAddStarNum(), c.added);
    EXPECT_EQ(r.pendingCoins, c.coins);
    EXPECT_EQ(data->getOverWaitEarnGold(), c.coins);
    EXPECT_GE(data->getMaxPassLevelId(), c.levelId);  // a win always passes the level
}

// In replay_worse, 1500 earns one star against three saved: the difference is -2, the save stays
// at 3 and no coins wait. Going from one star to three pays for the two new ones, 10 + 20 = 30.
INSTANTIATE_TEST_SUITE_P(Table, WinCommit,
                         ::testing::Values(WinCase{"first_two_stars", "33", 3, 2500, 2, 2, 20},
                                           WinCase{"replay_worse", "333", 3, 1500, 3, -2, 0},
                                           WinCase{"one_to_three", "331", 3, 3200, 3, 2, 30},
                                           WinCase{"first_win_no_star", "33", 3, 500, 0, 0, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

// Without the four stages even 99999 earns no star, yet the level still counts as passed.
TEST_F(AppFixture, AWinWithFewerThanFourStagesPassesTheLevelWithoutStars) {
    GameData* data = GameData::getInstance(true);
    LevelData level;
    level.id = 1;
    level.stages = {{0, 1, 0}};
    const LevelWinResult r = commitLevelWin(1, 99999, &level);
    EXPECT_EQ(r.newStars, 0);
    EXPECT_EQ(data->getMaxPassLevelId(), 1);
}

// The coins parked by the win are credited exactly once: by the claim, or by the next start of
// the game when it stopped before the claim.
TEST_F(AppFixture, PendingCoinsAreCreditedOnceAcrossARestartMidDialog) {
    GameData* data = GameData::getInstance(true);
    data->setCurGold(100);
    const LevelData level = levelWithStages(1);
    commitLevelWin(1, 2500, &level);
    EXPECT_EQ(data->getCurGold(), 100);
    data = GameData::getInstance(true);  // the game stops and starts again before the claim
    EXPECT_EQ(data->getCurGold(), 120);
    EXPECT_EQ(data->getOverWaitEarnGold(), 0);
    data = GameData::getInstance(true);
    EXPECT_EQ(data->getCurGold(), 120);
}

// A first win is judged by the levels saved as won: 3 is among them, 4 is not.
TEST_F(AppFixture, ReplayingTheLastLevelIsNoFirstWin) {
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", "333");
    GameData::getInstance(true);
    const LevelData level = levelWithStages(3);
    EXPECT_FALSE(commitLevelWin(3, 3500, &level).firstWin);
    const LevelData next = levelWithStages(4);
    EXPECT_TRUE(commitLevelWin(4, 3500, &next).firstWin);
}

}  // namespace
