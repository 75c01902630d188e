// The levels the game ships: every one compiles to a sound level file with a table row, so
// start-up can enter level 1 and each goal has a level to play.
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "DataFixture.h"

namespace {

class ShippedLevels : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(PLOMBARO_ASSET_ROOT) + "/");
        std::ifstream in(PLOMBARO_LEVEL_TABLE);
        std::stringstream text;
        text << in.rdbuf();
        LevelConfigMgr::getInstance(false)->initWithData(text.str());
    }
};

TEST_F(ShippedLevels, EveryLevelIsCompleteAndTheGoalsAreCovered) {
    const int count = LevelConfigMgr::getInstance(false)->getMaxLevel();
    ASSERT_GE(count, 150);
    std::set<int> goals;
    for (int id = 1; id <= count; ++id) {
        SCOPED_TRACE(id);
        auto level = LevelDataMgr::getInstance(false)->loadFromLocal(id, false);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->id, id);
        ASSERT_FALSE(level->map.empty());
        for (size_t r = 0; r < level->map.size(); ++r) EXPECT_EQ(level->map[r].size(), r % 2 ? 10u : 11u);
        const LevelConfig* row = LevelConfigMgr::getInstance(false)->getLevelConfig(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(level->bubbles, row->bubbles);
        ASSERT_EQ(level->stages.size(), 4u);
        EXPECT_LT(level->stages[1].score, level->stages[2].score);
        EXPECT_LT(level->stages[2].score, level->stages[3].score);
        goals.insert(level->targetType);
        if (level->targetType == LEVEL_TARGET_LOONG) {
            bool dragon = false;
            for (const auto& cells : level->map)
                for (int kind : cells) dragon = dragon || ((kind & 63) == 1 && (kind >> 11) & 1);
            EXPECT_TRUE(dragon);
        }
    }
    EXPECT_EQ(goals, (std::set<int>{LEVEL_TARGET_CLEAR, LEVEL_TARGET_LOONG, LEVEL_TARGET_NYAN}));
}

// A special ball is met first on the level whose tutorial card shows it, and comes back on later
// levels; a slab lies whole on the board, its two ends beside it in the line it points along.
TEST_F(ShippedLevels, EachSpecialBallComesWithItsCardAndPlaysAgainLater) {
    // A colour ball's cloud, ice, second colour, changing colour, rope and mystery colour count as
    // kinds of their own here.
    constexpr int kCloud = 100, kIce = 101, kTwoTone = 102, kChanging = 103, kRope = 104, kMystery = 105;
    struct Kind {
        int kind;
        const char* card;  // "" for the kinds that have no card
    };
    const Kind kinds[] = {{4, "anim15_WoodBub"},
                          {3, "anim18_Bomb"},
                          {5, "anim11_Stone"},
                          {9, "anim19_addbub"},
                          {2, "anim09_Lightning"},
                          {11, "anim06_Airbub"},
                          {6, "anim14_Thornbub"},
                          {7, "anim07_Spirit"},
                          {8, "anim13_Blackhole"},
                          {12, "anim10_Dyeing"},
                          {14, "anim21_RangeBub"},
                          {16, "anim23_rebound"},
                          {15, ""},
                          {18, ""},
                          {kCloud, "anim08_Cloud"},
                          {kIce, "anim12_Ice"},
                          {kTwoTone, "anim20_halfcolor"},
                          {kChanging, "anim17_Intervalbub"},
                          {kRope, "anim22_Rope"},
                          {kMystery, "anim16_Random"}};
    const int count = LevelConfigMgr::getInstance(false)->getMaxLevel();
    std::map<int, std::vector<int>> levelsOf;  // kind -> the levels holding it, in order
    for (int id = 1; id <= count; ++id) {
        SCOPED_TRACE(id);
        auto level = LevelDataMgr::getInstance(false)->loadFromLocal(id, false);
        ASSERT_NE(level, nullptr);
        std::set<int> held;
        for (size_t r = 0; r < level->map.size(); ++r)
            for (size_t c = 0; c < level->map[r].size(); ++c) {
                const int word = level->map[r][c], kind = word & 63;
                held.insert(kind);
                if (kind == 1 && (word >> 17) & 1) held.insert(kCloud);
                if (kind == 1 && (word >> 15) & 3) held.insert(kIce);
                if (kind == 1 && (word >> 18) & 31) held.insert(kTwoTone);
                if (kind == 1 && (word >> 14) & 1) held.insert(kChanging);
                if (kind == 1 && (word >> 23) & 1) held.insert(kRope);
                if (kind == 1 && ((word >> 6) & 31) == 0) held.insert(kMystery);
                if (kind != 16) continue;
                // A slab of direction 0 lies along its row: its ends to the left and right.
                EXPECT_EQ((level->map[r][c] >> 6) % 3, 0);
                ASSERT_TRUE(c >= 1 && c + 1 < level->map[r].size());
                EXPECT_EQ(level->map[r][c - 1], 17);
                EXPECT_EQ(level->map[r][c + 1], 17);
            }
        for (int kind : held) levelsOf[kind].push_back(id);
    }
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        const std::vector<int>& levels = levelsOf[k.kind];
        ASSERT_GE(levels.size(), 4u) << "met on its own level and a few more";
        const LevelConfig* row = LevelConfigMgr::getInstance(false)->getLevelConfig(levels.front());
        ASSERT_NE(row, nullptr);
        if (*k.card) {
            EXPECT_EQ(row->course, k.card) << "level " << levels.front();
        }
    }
    // Every board booster has its card, which sets the level it unlocks at, before level 30.
    GameData* data = GameData::getInstance(false);
    for (int unlock : {data->getPropBombUnlockLv(), data->getPropClearUnlockLv(),
                       data->getPropLightUnlockLv(), data->getPropLaserUnlockLv()}) {
        EXPECT_GT(unlock, 1);
        EXPECT_LT(unlock, 30);
    }
}

TEST_F(ShippedLevels, ChallengeLevelHasABigCoinWithItsSixSatellites) {
    auto level = LevelDataMgr::getInstance(false)->loadFromLocal(1, true);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->targetType, LEVEL_TARGET_COINS);
    int coins = 0, satellites = 0;
    for (const auto& cells : level->map)
        for (int kind : cells) {
            coins += kind == 20;
            satellites += kind == 21;
        }
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(satellites, 6);
}

}  // namespace
