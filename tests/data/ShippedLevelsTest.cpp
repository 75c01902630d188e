// The levels the game ships: every one compiles to a sound level file with a table row, so
// start-up can enter level 1 and each goal has a level to play.
#include <fstream>
#include <set>
#include <sstream>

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
