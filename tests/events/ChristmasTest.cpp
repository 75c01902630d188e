/*
 * Checks ChristmasMgr against an inline table of four gifts and a clock the tests set themselves.
 * SetUp puts now_ on 27 December 2026 and builds the manager, and a test that needs another date
 * or saved state changes that first and then calls build() again. Earn states, sweets, season and
 * daily values are kept in the saved settings, so a second build() stands for a restart. The tests
 * then read the result from the manager or from its gift configs.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/GameData.h"
#include "feature/christmas/ChristmasMgr.h"
#include "tests/data/DataFixture.h"

namespace {

// Three tree gifts and the big final gift.
const char* kGifts = R"([
  {"date": 20261212, "id": 1, "targetNum": 1, "reward1": 1, "num1": 100},
  {"id": 2, "targetNum": 3, "reward1": 0, "num1": 7, "reward2": 101, "num2": 1, "reward3": 1, "num3": 50},
  {"id": 3, "targetNum": 5, "reward1": 1, "num1": 200},
  {"id": 4, "targetNum": 0, "reward1": 1, "num1": 1000, "reward2": 104, "num2": 2}
])";

class ChristmasTest : public DataFixture {
protected:
    void SetUp() override {
        // The base fixture goes first and the date is set before build(), so the manager loads
        // with 27 December as its present day.
        DataFixture::SetUp();
        now_ = localNoon(2026, 12, 27);
        build();
    }
    // Asks for the instance with true and loads kGifts into it. Tests call it again after changing
    // now_ or the saved keys, and fetch getConfigs() anew afterwards.
    void build() {
        mgr = ChristmasMgr::getInstance(true);
        mgr->initWithData(kGifts);
    }
    // Steps back 12 * 3600 = 43200 seconds from local noon, which lands on midnight as long as the
    // clocks do not change that morning.
    static long localMidnight(int y, int m, int d) {
        return static_cast<long>(localNoon(y, m, d)) - 12 * 3600;
    }
    ChristmasMgr* mgr = nullptr;
};

TEST_F(ChristmasTest, TheWindowRunsFromTheTwelfthOfDecemberToTheNinthOfJanuaryEachSeason) {
    struct Case {
        long now;
        bool open;
    };
    const long begin = localMidnight(2026, 12, 12), end = localMidnight(2027, 1, 9);
    // Both ends are exclusive: begin itself is still closed and begin + 1 is open, while end - 1
    // is open and end is closed. The 2022 row shows that the window returns each year and is not
    // tied to the 20261212 date in kGifts.
    for (Case c : {Case{begin - 1, false}, Case{begin, false}, Case{begin + 1, true},
                   Case{localNoon(2026, 12, 27), true}, Case{localNoon(2027, 1, 1), true},
                   Case{end - 1, true}, Case{end, false}, Case{localNoon(2026, 11, 30), false},
                   Case{localNoon(2022, 12, 20), true}, Case{localNoon(2023, 3, 1), false}}) {
        now_ = c.now;
        build();
        EXPECT_EQ(mgr->isOpen(), c.open) << c.now;
    }
    now_ = localNoon(2027, 1, 2);  // after New Year the season is still the one that began in 2026
    build();
    EXPECT_EQ(mgr->getBeginTime(), begin);
    EXPECT_EQ(mgr->getEndTime(), end);
}

// Each season has its own gift chain: a tree finished in an earlier season starts again from its
// first gift with one sweet, while the season that holds the chain (New Year included) keeps it. A
// save from before seasons were recorded keeps its chain only while a season runs.
TEST_F(ChristmasTest, EachSeasonStartsItsOwnGiftChain) {
    struct Case {
        const char* what;
        int savedSeason;  // 0: none recorded
        long now;
        bool keeps;
    };
    for (Case c : {Case{"the same season after New Year", 2026, localNoon(2027, 1, 5), true},
                   Case{"the next season", 2026, localNoon(2027, 12, 20), false},
                   Case{"between seasons", 2026, localNoon(2027, 3, 1), false},
                   Case{"an older save during a season", 0, localNoon(2026, 12, 27), true},
                   Case{"an older save between seasons", 0, localNoon(2027, 3, 1), false}}) {
        QZUserDefault* store = QZUserDefault::getInstance();
        // The raw keys are written before build() so that it finds them as a saved game: three
        // gifts earned, the fourth current. Nine sweets cannot be mistaken for the single one a
        // new chain starts with.
        store->setStringForKey("mChristmasEarnStates", "2221");
        store->setIntegerForKey("mSweetsCnt", 9);
        store->setIntegerForKey("mWaitGetSweetState", 1);
        store->setIntegerForKey("mChristmasSeason", c.savedSeason);
        now_ = c.now;
        build();
        const auto& gifts = mgr->getConfigs();
        ASSERT_EQ(gifts.size(), 4u);
        if (c.keeps) {
            EXPECT_EQ(gifts[0]->getEarnState(), ChristmasConfig::kEarned) << c.what;
            EXPECT_EQ(gifts[3]->getEarnState(), ChristmasConfig::kCurrent) << c.what;
            EXPECT_EQ(mgr->getSweetsCnt(), 9) << c.what;
        } else {
            EXPECT_EQ(gifts[0]->getEarnState(), ChristmasConfig::kCurrent) << c.what;
            for (int i = 1; i < 4; ++i)
                EXPECT_EQ(gifts[i]->getEarnState(), ChristmasConfig::kLocked) << c.what;
            EXPECT_EQ(mgr->getSweetsCnt(), 1) << c.what;
            EXPECT_FALSE(mgr->getWaitGetSweetState()) << c.what;
        }
        // The chain now belongs to this season: a restart keeps what it holds.
        mgr->setEarnState(0, ChristmasConfig::kEarned);
        // In the cases that start over, the first build must also have recorded the new season.
        // Otherwise this second one would meet the old season again and put gift 0 back to
        // kCurrent.
        build();
        EXPECT_EQ(mgr->getConfigs()[0]->getEarnState(), ChristmasConfig::kEarned) << c.what;
    }
}

TEST_F(ChristmasTest, TheHomeClockShowsDaysThenHoursAndMinutes) {
    struct Case {
        long remaining;
        const char* text;
    };
    // Above 86400 seconds the days round up, so 86401 gives "2d" and two days plus one second give
    // "3d". Exactly one day already reads "24:00". Seconds are dropped, so 3:59:59 shows "03:59",
    // and a negative time gives an empty text.
    for (Case c : {Case{2 * 86400 + 1, "3d"}, Case{86401, "2d"}, Case{86400, "24:00"},
                   Case{3 * 3600 + 59 * 60 + 59, "03:59"}, Case{59, "00:00"}, Case{0, "00:00"}, Case{-1, ""}})
        EXPECT_EQ(ChristmasMgr::clockText(c.remaining), c.text) << c.remaining;
}

TEST_F(ChristmasTest, AFirstStartHoldsOneSweetWithTheFirstGiftCurrent) {
    const auto& gifts = mgr->getConfigs();
    ASSERT_EQ(gifts.size(), 4u);
    EXPECT_EQ(mgr->getSweetsCnt(), 1);
    EXPECT_EQ(gifts[0]->getEarnState(), ChristmasConfig::kCurrent);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(gifts[i]->getEarnState(), ChristmasConfig::kLocked);
    // The one starting sweet just meets the first gift's targetNum of 1.
    EXPECT_TRUE(mgr->canEarnGift());
    // Tilt and style from the tree's own table; a reward of item 0 is skipped and reading goes on.
    EXPECT_FLOAT_EQ(gifts[0]->tilt, 14.f);
    EXPECT_EQ(gifts[0]->getStyle(), 5);
    EXPECT_FLOAT_EQ(gifts[3]->tilt, -6.f);
    EXPECT_EQ(gifts[3]->getStyle(), 2);
    // Gift 2 lists item 0 first, so its num1 of 7 is dropped and the other two rewards keep their
    // table order.
    EXPECT_EQ(gifts[1]->rewards, (std::vector<PropRewardInfo>{{101, 1}, {1, 50}}));
    EXPECT_EQ(gifts[1]->getNeedSweets(), 3);
}

TEST_F(ChristmasTest, TheGiftWordKeepsEachFieldInItsOwnBits) {
    ChristmasConfig gift;
    gift.setId(65);  // six bits: 1
    // 32768 is 1 << 15, one bit more than the sweets field holds, so only the 9 remains and
    // nothing spills over.
    gift.setNeedSweets(32768 + 9);
    gift.setStyle(3);
    gift.setEarnState(2);
    EXPECT_EQ(gift.getId(), 1);
    EXPECT_EQ(gift.getNeedSweets(), 9);
    EXPECT_EQ(gift.getStyle(), 3);
    EXPECT_EQ(gift.getEarnState(), 2);
    // The earn state sits at bit 0, the id at bit 2, the style at bit 8 and the sweets from bit
    // 14: 2 + 4 + 768 + 147456 = 148230.
    EXPECT_EQ(gift.getWord(), 2u | (1u << 2) | (3u << 8) | (9u << 14));
}

TEST_F(ChristmasTest, EarnStatesPadWithLockedDigitsAndSurviveARestart) {
    mgr->setEarnState(0, 2);
    mgr->setEarnState(1, 1);
    EXPECT_EQ(mgr->getEarnStates(), "21");
    // Index 5 lies beyond both the text "21" and the four gifts. The gap at 2, 3 and 4 is filled
    // with 0, the locked state, which gives "210001".
    mgr->setEarnState(5, 1);
    EXPECT_EQ(mgr->getEarnStates(), "210001");
    EXPECT_EQ(mgr->getEarnState(5), 1);
    // An index outside the text, below zero or past its six digits, reads as locked.
    EXPECT_EQ(mgr->getEarnState(-1), 0);
    EXPECT_EQ(mgr->getEarnState(9), 0);
    reopen();
    build();
    EXPECT_EQ(mgr->getConfigs()[0]->getEarnState(), ChristmasConfig::kEarned);
    EXPECT_EQ(mgr->getConfigs()[1]->getEarnState(), ChristmasConfig::kCurrent);
}

TEST_F(ChristmasTest, SweetsNeverGoBelowZeroAndDebugModeAddsFifty) {
    mgr->setSweetsCnt(7);
    // Taking 10 from 7 stops at 0 instead of leaving -3, while 12 below pays in full and leaves 2.
    mgr->consumeSweets(10);
    EXPECT_EQ(mgr->getSweetsCnt(), 0);
    mgr->setSweetsCnt(12);
    mgr->consumeSweets(10);
    EXPECT_EQ(mgr->getSweetsCnt(), 2);
    mgr->addOneSweets();
    EXPECT_EQ(mgr->getSweetsCnt(), 3);
    // The switch is looked up on the call itself, so no rebuild is needed. The fifty replace the
    // usual one: 3 becomes 53, not 54.
    settings()->setBoolForKey("debug_mode", true);
    mgr->addOneSweets();
    EXPECT_EQ(mgr->getSweetsCnt(), 53);
}

TEST_F(ChristmasTest, EachClaimPaysGrantsAndMovesTheChainOnToTheBigFinalGift) {
    GameData* data = GameData::getInstance(false);
    data->setCurGold(0);
    // Nine sweets are exactly the price of the three tree gifts, 1 + 3 + 5.
    mgr->setSweetsCnt(9);
    const auto& gifts = mgr->getConfigs();
    mgr->earnGift(gifts[0], 1);
    EXPECT_EQ(data->getCurGold(), 100);
    EXPECT_EQ(mgr->getSweetsCnt(), 8);
    // The factor multiplies the rewards but not the price: 50 gold pays 100, taking 100 to 200,
    // while the sweets drop by 3 from 8 to 5.
    mgr->earnGift(gifts[1], 2);  // doubled after an ad
    EXPECT_EQ(data->getCurGold(), 200);
    EXPECT_EQ(data->getItemCount(101), 5);
    EXPECT_EQ(mgr->getSweetsCnt(), 5);
    EXPECT_EQ(gifts[2]->getEarnState(), ChristmasConfig::kCurrent);
    mgr->earnGift(gifts[2], 1);  // the last tree gift makes the big one current
    EXPECT_EQ(mgr->getEarnStates(), "2221");
    EXPECT_EQ(gifts[3]->getEarnState(), ChristmasConfig::kCurrent);
    EXPECT_FALSE(mgr->isFinalGiftEarned());
    // The final gift is marked earned directly, without earnGift(). With all four states at 2 no
    // gift is current, so nothing is left to claim.
    mgr->setEarnState(3, 2);
    EXPECT_TRUE(mgr->isFinalGiftEarned());
    EXPECT_EQ(mgr->getEarnStates(), "2222");
    EXPECT_FALSE(mgr->canEarnGift());
}

TEST_F(ChristmasTest, TheWaitingSweetAndTheDailyValuesAreSaved) {
    mgr->setWaitGetSweetState(true);
    // The two day values differ by one so that a mix-up between their keys would show after the
    // restart.
    mgr->setSweetsGetYDay(46380);
    mgr->setChristmasYDay(46381);
    mgr->setChristmasOneDayOpenTimes(2);
    // The flag is stored as an integer, and the default of -1 tells a missing key from a saved 0.
    EXPECT_EQ(settings()->getIntegerForKey("mWaitGetSweetState", -1), 1);
    reopen();
    build();
    EXPECT_TRUE(mgr->getWaitGetSweetState());
    EXPECT_EQ(mgr->getSweetsGetYDay(), 46380);
    EXPECT_EQ(mgr->getChristmasYDay(), 46381);
    EXPECT_EQ(mgr->getChristmasOneDayOpenTimes(), 2);
}

TEST_F(ChristmasTest, AMissingTableOffersNoGift) {
    // SetUp has already loaded four gifts, so text that fails to parse must also clear the old
    // list. Both questions below then answer false on an empty list.
    mgr->initWithData("not json");
    EXPECT_TRUE(mgr->getConfigs().empty());
    EXPECT_FALSE(mgr->canEarnGift());
    EXPECT_FALSE(mgr->isFinalGiftEarned());
}

}  // namespace
