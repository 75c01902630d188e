/*
 * Checks the rules behind the wheel without any dialog: reading the table, the weighted draw, the
 * daily refill, the cool-down and the recovery of an unclaimed prize. A draw takes a number from 1
 * to the sum of the weights and finds the row whose share of that range holds it. Every test
 * starts with kWheel loaded, and some load a table of their own over it. Counts, gold and the
 * waiting id are read through GameData, the tests move the clock through now_, and reopen() shows
 * what outlives a restart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/platform/Random.h"
#include "feature/spin/SpinConfigMgr.h"
#include "tests/data/DataFixture.h"

namespace {

// Eight segments: seven of weight 1 and the coins of weight 93, as the shipped table shapes it.
const char* kWheel = R"([
  {"id": 1, "weight": 1, "reward1": 1, "number1": 500},
  {"id": 2, "weight": 1, "reward1": 101, "number1": 1},
  {"id": 3, "weight": 1, "reward1": 102, "number1": 1},
  {"id": 4, "weight": 1, "reward1": 103, "number1": 1},
  {"id": 5, "weight": 1, "reward1": 104, "number1": 1},
  {"id": 6, "weight": 1, "reward1": 2, "number1": 1},
  {"id": 7, "weight": 1, "reward1": 1, "number1": 200, "reward2": 101, "number2": 1},
  {"id": 8, "weight": 93, "reward1": 1, "number1": 50}
])";

class SpinTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        wheel = SpinConfigMgr::getInstance(true);
        // The weights add up to 7 * 1 + 93 = 100, so in this table each weight is also a
        // percentage.
        wheel->initWithData(kWheel);
    }
    GameData* data() { return GameData::getInstance(false); }
    SpinConfigMgr* wheel = nullptr;
};

TEST_F(SpinTest, TableRowsKeepTheirOrderAndRewardsStopAtTheFirstBrokenPair) {
    wheel->initWithData(R"([
      {"id": 3, "weight": 5, "icon": "gold_pile", "reward1": 1, "number1": 10, "reward2": 101},
      7,
      {"weight": "x", "reward1": 2, "number1": 1, "reward2": 1, "number2": 5, "reward4": 1, "number4": 9},
      {"id": 9, "weight": 1, "reward1": 1.5, "number1": 1}
    ])");
    const auto rows = wheel->getSpinDatas();
    // Four entries give three rows: the bare 7 is not an object and is left out, while a row with
    // broken fields stays.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, 3);
    EXPECT_EQ(rows[0].icon, "gold_pile");
    // The second pair has an item but no count, so reading stops after the first.
    EXPECT_EQ(rows[0].rewards, (std::vector<PropRewardInfo>{{1, 10}}));
    EXPECT_EQ(rows[1].id, 0);
    // A weight that is not a number reads as 0, like the missing id above, and does not cost the
    // row its rewards.
    EXPECT_EQ(rows[1].weight, 0);
    // Pair 3 is absent, so pair 4 is not reached although it is whole.
    EXPECT_EQ(rows[1].rewards, (std::vector<PropRewardInfo>{{2, 1}, {1, 5}}));
    // An item id of 1.5 is not a whole number, which breaks the very first pair.
    EXPECT_TRUE(rows[2].rewards.empty());
    // An unknown id gives an empty row with id 0, not an error.
    EXPECT_EQ(wheel->getSpinData(42).id, 0);
    EXPECT_TRUE(wheel->getSpinData(42).rewards.empty());
    EXPECT_EQ(wheel->getSpinData(3).weight, 5);
}

TEST_F(SpinTest, ATableTheWheelCannotTurnOnIsRefusedWhole) {
    for (const char* text : {"", "{}", "[1, 2]", R"([{"id": 1, "weight": 0, "reward1": 1, "number1": 5}])",
                             R"([{"id": 1, "weight": -4, "reward1": 1, "number1": 5}])", "[[[[[[[[[[[[[["}) {
        // Each text replaces a table that was usable after SetUp or refused just before. A refused
        // text must not leave the earlier rows in use, and -1 tells the caller that there is no
        // row to turn to.
        wheel->initWithData(text);
        EXPECT_FALSE(wheel->isUsable()) << text;
        EXPECT_EQ(wheel->drawIndex(), -1) << text;
    }
}

TEST_F(SpinTest, ADrawLandsOnTheRowItsNumberFallsIn) {
    struct Case {
        int u, index;
    };
    // Rows 0 to 6 own one number each, 1 to 7, and row 7 owns the other 93, 8 to 100. The cases
    // sit on both sides of that border and at both ends of the range.
    for (Case c : {Case{1, 0}, Case{2, 1}, Case{7, 6}, Case{8, 7}, Case{50, 7}, Case{100, 7}})
        EXPECT_EQ(wheel->indexForDraw(c.u), c.index) << c.u;
    // Rows of weight 0 (or below) take no part of the range and are never drawn.
    wheel->initWithData(R"([{"id": 1, "weight": 0, "reward1": 1, "number1": 1},
                            {"id": 2, "weight": 5, "reward1": 1, "number1": 1},
                            {"id": 3, "weight": -2, "reward1": 1, "number1": 1},
                            {"id": 4, "weight": 5, "reward1": 1, "number1": 1}])");
    // The sum is 10: numbers 1 to 5 belong to index 1 and 6 to 10 to index 3. The indexes still
    // count the rows that cannot be drawn, so they match the segments on the wheel.
    for (Case c : {Case{1, 1}, Case{5, 1}, Case{6, 3}, Case{10, 3}})
        EXPECT_EQ(wheel->indexForDraw(c.u), c.index) << c.u;
}

TEST_F(SpinTest, SeededDrawsFollowTheSharedGeneratorOverTheWholeWeightRange) {
    eng::Random::seed(2026);
    std::vector<int> numbers;
    for (int i = 0; i < 400; ++i) numbers.push_back(eng::random_int(1, 100));
    // The same seed again replays the 400 numbers recorded above. A draw must therefore take
    // exactly one number, from 1 to 100; one taken more, or another range, would put the two
    // sequences out of step.
    eng::Random::seed(2026);
    std::vector<int> counts(8, 0);
    for (int i = 0; i < 400; ++i) {
        const int drawn = wheel->drawIndex();
        ASSERT_EQ(drawn, wheel->indexForDraw(numbers[i])) << "draw " << i;
        ++counts[drawn];
    }
    // About 372 of 400 are expected, so 300 leaves wide room for chance.
    EXPECT_GT(counts[7], 300);  // the coins take 93 of every 100
}

TEST_F(SpinTest, SpinsRefillOnANewDayOnly) {
    EXPECT_TRUE(SpinConfigMgr::refillForToday());  // first start
    EXPECT_EQ(SpinConfigMgr::getSpinsLeft(), 10);
    data()->setSpinCommonTimes(0);
    data()->setSpinAdsTimes(4);
    // A second call on the same day reports false and leaves the used counts alone: 0 + 4 = 4.
    EXPECT_FALSE(SpinConfigMgr::refillForToday());
    EXPECT_EQ(SpinConfigMgr::getSpinsLeft(), 4);
    // With 4 ad spins left this sets an end, which gives the refill below something it could
    // wrongly clear.
    SpinConfigMgr::startCoolDownAfterSpin();
    const long coolDown = SpinConfigMgr::getCoolDownEnd();

    now_ += 86400;  // the next day: 1 + 9 whatever was left, the cool-down untouched
    EXPECT_TRUE(SpinConfigMgr::refillForToday());
    EXPECT_EQ(data()->getSpinCommonTimes(), 1);
    EXPECT_EQ(data()->getSpinAdsTimes(), 9);
    EXPECT_EQ(SpinConfigMgr::getCoolDownEnd(), coolDown);

    data()->setSpinAdsTimes(2);
    // Three days back from the second day is two days before the first start, so the date differs
    // from the stored one without being newer.
    now_ -= 3 * 86400;  // a clock set back refills nothing
    EXPECT_FALSE(SpinConfigMgr::refillForToday());
    EXPECT_EQ(data()->getSpinAdsTimes(), 2);
}

TEST_F(SpinTest, OnlyAnAdSpinWithAdSpinsStillLeftStartsTheCoolDown) {
    struct Case {
        int adsLeft;
        bool coolDown;
    };
    // 9 means that no ad spin has been used, so the spin was the free one; at 0 there is no next
    // spin to wait for.
    for (Case c : {Case{9, false}, Case{8, true}, Case{1, true}, Case{0, false}}) {
        // Clears the end left by the case before, so that 0 can only mean that this case started
        // nothing.
        settings()->setIntegerForKey("spin_valid_time", 0);
        data()->setSpinAdsTimes(c.adsLeft);
        SpinConfigMgr::startCoolDownAfterSpin();
        EXPECT_EQ(SpinConfigMgr::getCoolDownEnd(), c.coolDown ? now_ + 120 : 0) << c.adsLeft;
    }
    // The end survives a restart of the application.
    data()->setSpinAdsTimes(5);
    SpinConfigMgr::startCoolDownAfterSpin();
    reopen();
    EXPECT_EQ(SpinConfigMgr::getCoolDownEnd(), now_ + 120);
}

TEST_F(SpinTest, AnUnclaimedPrizeIsGrantedOnceAtOneTimes) {
    data()->setCurGold(100);
    // Row 7 pays 200 coins and one of item 101: the gold goes from 100 to 300 and the item from 3
    // to 4.
    data()->setSpinWaitEarnId(7);
    EXPECT_TRUE(SpinConfigMgr::recoverUnclaimedSpin());
    EXPECT_EQ(data()->getCurGold(), 300);
    EXPECT_EQ(data()->getItemCount(101), 4);  // 3 at the start
    // Reopening proves that the cleared id was saved; otherwise each start would pay the prize
    // again.
    reopen();
    EXPECT_EQ(GameData::getInstance(false)->getSpinWaitEarnId(), 0);
    EXPECT_FALSE(SpinConfigMgr::recoverUnclaimedSpin());
    EXPECT_EQ(GameData::getInstance(false)->getCurGold(), 300);

    // A segment the table no longer has grants nothing and is still cleared.
    GameData::getInstance(false)->setSpinWaitEarnId(99);
    // True says that an id was waiting, not that anything was paid.
    EXPECT_TRUE(SpinConfigMgr::recoverUnclaimedSpin());
    EXPECT_EQ(GameData::getInstance(false)->getCurGold(), 300);
    EXPECT_EQ(GameData::getInstance(false)->getSpinWaitEarnId(), 0);
}

}  // namespace
