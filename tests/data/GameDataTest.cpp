// The player's state: its keys and defaults, what a reopen reads back, the load's credit of
// pending gold, granting by item id, stars and the day number.
#include <set>

#include "DataFixture.h"
#include "data/Base64.h"
#include "data/ZipUtils.h"
#include "data/proto/usr_data.pb.h"

namespace {

// Fetches the current instance at each call, because reopen() and getInstance(true) build the
// state again. A pointer kept from before a rebuild would not show what was loaded.
class PlayerState : public DataFixture {
protected:
    static GameData* data() { return GameData::getInstance(false); }
};

// Checks what an empty store gives. Id 105 belongs to no prop and so counts 0, unlike its
// neighbours, which start at 3.
TEST_F(PlayerState, FreshInstallDefaults) {
    GameData* d = data();
    EXPECT_EQ(d->getCurGold(), 0);
    EXPECT_EQ(d->getCurLife(), 0);
    for (int id : {101, 102, 103, 104, 106, 107, 108}) EXPECT_EQ(d->getPropCountById(id), 3) << id;
    EXPECT_EQ(d->getPropBackCount(), 3);
    EXPECT_EQ(d->getPropCountById(105), 0);
    EXPECT_EQ(d->getSpinCommonTimes(), 1);
    EXPECT_EQ(d->getSpinAdsTimes(), 9);
    EXPECT_EQ(d->getAdsGoldRetainTimes(), 5);
    EXPECT_EQ(d->getCurLevelId(), 1);
    EXPECT_EQ(d->getLevelStarStat(), "");
    EXPECT_EQ(d->getBestNewLevelId(), 1);
    EXPECT_EQ(d->getEnergyNeedLevelId(), -1);
    EXPECT_TRUE(d->getFirstOpenGame());
    EXPECT_EQ(d->getEditOdds(), 50.0f);
    EXPECT_EQ(d->getPropSlotUnlockLv(), 21);
    EXPECT_EQ(d->getPropEnergyUnlockLv(), 6);
    EXPECT_EQ(d->getPropLightBallUnlockLv(), 10);
    EXPECT_EQ(d->getFrameSize().width, 500.f);
    EXPECT_EQ(d->getFrameSize().height, 1000.f);
    EXPECT_EQ(d->getDesignDeviceSize().height, 1280.f);
    EXPECT_EQ(d->getTime(), localDayNumber(now_));
    EXPECT_EQ(d->getReviveNeedGoldCount(), 200);
    EXPECT_EQ(d->getRetainGoldReviveCount(), 3);
    EXPECT_EQ(d->getRetainAdsReviveCount(), 1);
    EXPECT_EQ(d->getUnitScore(), 10);
    EXPECT_EQ(d->getCurSelColor(), 1);
    EXPECT_TRUE(d->getGameMode());
    EXPECT_EQ(d->getMapPercentVertical(), -1.0f);
    EXPECT_EQ(d->getLevelData(), nullptr);
    EXPECT_FALSE(d->is480p());
    // A fresh load writes nothing, and every key it read is cached, so it is archived.
    EXPECT_EQ(writes("cur_gold_num"), 0);
    EXPECT_EQ(writes("max_pass_lv"), 0);
    // Empties the cache first, so that the archive holds just the keys read by the load that
    // follows. The write counts above are checked before this second load.
    settings()->clearCaches();
    GameData::getInstance(true);
    // The archive is base64 around compressed bytes around a protobuf message, so it is unpacked
    // in that order. DecompressString returns 0 on success.
    std::string zipped = base64_decode(settings()->getChangedBase64String()), bytes;
    ASSERT_EQ(DecompressString(zipped.data(), zipped.size(), bytes), 0);
    bubble::usr_data archive;
    ASSERT_TRUE(archive.ParseFromString(bytes));
    // Keys sit in one list per value type. A set joins them and counts a key once even if two
    // lists held it.
    std::set<std::string> keys;
    for (const auto& e : archive.kint32_vec()) keys.insert(e.key());
    for (const auto& e : archive.kbool_vec()) keys.insert(e.key());
    for (const auto& e : archive.kfloat_vec()) keys.insert(e.key());
    for (const auto& e : archive.kstring_vec()) keys.insert(e.key());
    // The total covers each key the load reads, so adding or removing a saved field means changing
    // this number.
    EXPECT_EQ(keys.size(), 57u);
    // Some of these keys have odd spellings, and they must stay: a corrected key would no longer
    // find the values players have already saved.
    for (const char* key :
         {"cur_gold_num", "TAG_SAVE_PROP_SOLT_LV", "frame_pixel_heigth", "level_finish_state", "TestVar",
          "CMPShowYDay", "time_now", "SAVE_WAIT_OVER_EARN_GOLD"})
        EXPECT_EQ(keys.count(key), 1u) << key;
}

// Each saved field: its key gets the value, and the next run reads it back.
struct SavedCase {
    // The name in the settings store, which is also used to build the test's name.
    const char* key;
    std::function<void(GameData*)> set;
    // Runs on the rebuilt state after the reopen, so it sees what was stored and not what set left
    // in memory.
    std::function<bool(GameData*)> readBack;
};

class PlayerStateSaved : public PlayerState, public ::testing::WithParamInterface<SavedCase> {};

// A setter writes only when the value changes, so each row needs a value that differs from the
// default, such as 0 for a prop count that starts at 3. The write count is read before reopen(),
// which starts the counts again.
TEST_P(PlayerStateSaved, WritesItsKeyOnceAndReadsItAfterAReopen) {
    const auto& c = GetParam();
    c.set(data());
    c.set(data());  // the same value again writes nothing
    EXPECT_EQ(writes(c.key), 1);
    reopen();
    EXPECT_TRUE(c.readBack(data()));
}

// The value read back may differ from the one set: day 9 is kept as 9 - 7 = 2, and setting 9 a
// second time must still count as no change. The star string "321" gives 3 + 2 + 1 = 6 stars, with
// level 1 at the first character.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerStateSaved,
    ::testing::Values(SavedCase{"level_try_cnt", [](GameData* d) { d->setTryCnt(3); },
                                [](GameData* d) { return d->getTryCnt() == 3; }},
                      SavedCase{"color_blind_mode", [](GameData* d) { d->setColorBlindState(true); },
                                [](GameData* d) { return d->getColorBlindState(); }},
                      SavedCase{"TAG_SAVE_PROP_LIGHTBALL_ET",
                                [](GameData* d) { d->setPropLightBallExpireTime(1900000000); },
                                [](GameData* d) { return d->getPropLightBallExpireTime() == 1900000000; }},
                      SavedCase{"prop_bmob", [](GameData* d) { d->setPropBombCount(7); },
                                [](GameData* d) { return d->getPropBombCount() == 7; }},
                      SavedCase{"TAG_SAVE_PROP_SOLT_CT", [](GameData* d) { d->setPropSlotCount(0); },
                                [](GameData* d) { return d->getPropSlotCount() == 0; }},
                      SavedCase{"USED_START_CNT", [](GameData* d) { d->setUsedStarCnt(12); },
                                [](GameData* d) { return d->getUsedStarCnt() == 12; }},
                      SavedCase{"edit_odds", [](GameData* d) { d->setEditOdds(12.5f); },
                                [](GameData* d) { return d->getEditOdds() == 12.5f; }},
                      SavedCase{"first_open_game", [](GameData* d) { d->setFirstOpenGame(false); },
                                [](GameData* d) { return !d->getFirstOpenGame(); }},
                      SavedCase{"daily_bonus_day", [](GameData* d) { d->setDailyBonus(9); },
                                [](GameData* d) { return d->getDailyBonus() == 2; }},
                      SavedCase{
                          "level_finish_state", [](GameData* d) { d->setLevelStarStat("321"); },
                          [](GameData* d) { return d->getTotalStarCnt() == 6 && d->getStarNum(1) == 3; }}),
    [](const auto& c) {
        // Test names in this framework may hold only letters, digits and underscores, and must be
        // unique, so two rows may not share a key. The cast matters because isalnum is undefined
        // for negative char values.
        std::string name = c.param.key;
        for (auto& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The values set here differ from the defaults, so a write or a value surviving the reopen would
// show up.
TEST_F(PlayerState, MemoryOnlyAndReadOnlyFieldsAreNotSaved) {
    data()->setPropSlotUnlockLv(40);  // read only: the level table may move it in memory
    data()->setCurScore(900);
    data()->setFrameSize(eng::Size(1, 2));
    EXPECT_EQ(writes("TAG_SAVE_PROP_SOLT_LV"), 0);
    EXPECT_EQ(writes("frame_pixel_width"), 0);
    reopen();
    EXPECT_EQ(data()->getPropSlotUnlockLv(), 21);
    EXPECT_EQ(data()->getCurScore(), 0);
}

// goldWrites is the expected write count for both keys, the gold and the pending amount, since a
// credit changes the two together.
struct PendingGoldCase {
    int pending, gold, goldAfter, credited, goldWrites;
};

class PlayerStatePendingGold : public PlayerState, public ::testing::WithParamInterface<PendingGoldCase> {};

// The load adds the pending gold to the balance and sets the pending amount to 0: 10 + 50 = 60.
// Both must be saved, or the second reopen would credit the 50 again. creditedOverWaitGold tells
// what the latest load added, so it is back at 0 after that reopen.
TEST_P(PlayerStatePendingGold, LoadCreditsItOnce) {
    const auto& c = GetParam();
    data()->setCurGold(c.gold);
    data()->setOverWaitEarnGold(c.pending);
    reopen();  // write counts start again with the reopened store
    EXPECT_EQ(data()->getCurGold(), c.goldAfter);
    EXPECT_EQ(data()->getOverWaitEarnGold(), 0);
    EXPECT_EQ(data()->creditedOverWaitGold, c.credited);
    EXPECT_EQ(writes("cur_gold_num"), c.goldWrites);
    EXPECT_EQ(writes("SAVE_WAIT_OVER_EARN_GOLD"), c.goldWrites);
    reopen();  // credited once only
    EXPECT_EQ(data()->getCurGold(), c.goldAfter);
    EXPECT_EQ(data()->creditedOverWaitGold, 0);
}

INSTANTIATE_TEST_SUITE_P(Amounts, PlayerStatePendingGold,
                         ::testing::Values(PendingGoldCase{50, 10, 60, 50, 1},
                                           PendingGoldCase{0, 10, 10, 0, 0}));

// For an unknown id, start is passed in as well but has no effect, so the expected count is 0 and
// not start plus delta.
struct ItemCase {
    int id;
    int start;  // set through setItemCount first
    int delta;
    int expected;
};

class PlayerStateItems : public PlayerState, public ::testing::WithParamInterface<ItemCase> {};

// The sum is held between 0 and the largest int. Gold of 300 less 500 gives 0, not -200, and
// 2147483000 + 1000 would pass the limit, so it stops at 2147483647.
TEST_P(PlayerStateItems, AddItemCountDispatchesAndNeverGoesBelowZero) {
    const auto& c = GetParam();
    data()->setItemCount(c.id, c.start);
    data()->addItemCount(c.id, c.delta);
    EXPECT_EQ(data()->getItemCount(c.id), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, PlayerStateItems,
    ::testing::Values(ItemCase{ITEM_GOLD, 300, -500, 0}, ItemCase{ITEM_GOLD, 300, 25, 325},
                      ItemCase{ITEM_LIFE, 2, 3, 5}, ItemCase{ITEM_PROP_LASER, 3, -1, 2},
                      ItemCase{ITEM_PROP_LIGHTING, 3, 2, 5}, ItemCase{ITEM_PROP_CLEAR_COLOR, 3, -4, 0},
                      ItemCase{ITEM_PROP_BOMB, 3, 1, 4}, ItemCase{ITEM_PROP_BACK, 3, 1, 4},
                      ItemCase{ITEM_PROP_SLOT, 3, 1, 4}, ItemCase{ITEM_PROP_ENERGY, 3, -3, 0},
                      ItemCase{ITEM_PROP_LIGHT_BALL, 3, 10, 13},
                      // The trial ids hold end times; the delta moves the time.
                      ItemCase{ITEM_LASER_TRIAL_END, 1800000000, 3600, 1800003600},
                      ItemCase{ITEM_LIGHTING_TRIAL_END, 1800000000, -600, 1799999400},
                      ItemCase{ITEM_GOLD, 2147483000, 1000, 2147483647},
                      // Unknown ids read 0 and are never written.
                      ItemCase{99, 5, 5, 0}, ItemCase{0, 1, 1, 0}, ItemCase{109, 1, 1, 0},
                      ItemCase{1003, 1, 1, 0}));

// Of the three calls only the first writes: a delta of 0 changes nothing and 99 is no item. The
// default 3 plus 2 gives the 5 read back.
TEST_F(PlayerState, GrantingWritesThroughTheStore) {
    data()->addItemCount(ITEM_PROP_BOMB, 2);
    data()->addItemCount(ITEM_PROP_BOMB, 0);
    data()->addItemCount(99, 5);
    EXPECT_EQ(writes("prop_bmob"), 1);
    reopen();
    EXPECT_EQ(data()->getPropBombCount(), 5);
}

// Levels count from 1, one character each. Setting level 5 on "312" fills the skipped level 4 with
// 0, giving "31202". The highest passed level is the length of that list, 5, the next new level is
// 6, and the stars add up to 3 + 1 + 2 + 0 + 2 = 8.
TEST_F(PlayerState, SetStarNumGrowsTheListAndKeepsMaxPassInStep) {
    data()->setLevelStarStat("312");
    reopen();
    data()->setStarNum(5, 2);
    EXPECT_EQ(data()->getLevelStarStat(), "31202");
    EXPECT_EQ(data()->getMaxPassLevelId(), 5);
    EXPECT_EQ(data()->getStarNum(4), 0);
    EXPECT_EQ(data()->getStarNum(5), 2);
    EXPECT_EQ(data()->getStarNum(6), 0);
    EXPECT_EQ(data()->getStarNum(0), 0);
    EXPECT_EQ(data()->getBestNewLevelId(), 6);
    EXPECT_EQ(data()->getTotalStarCnt(), 8);

    // The calls below are refused whole: 4 is above the three-star limit, level 0 does not exist
    // and -1 is negative. The earlier count is kept because growing the list has already written
    // this key.
    int writesBefore = writes("level_finish_state");
    data()->setStarNum(2, 4);
    data()->setStarNum(0, 1);
    data()->setStarNum(2, -1);
    EXPECT_EQ(writes("level_finish_state"), writesBefore);
    EXPECT_EQ(data()->getLevelStarStat(), "31202");

    // The highest level must hold after a reload, and the raw key must agree with the list.
    reopen();
    EXPECT_EQ(data()->getMaxPassLevelId(), 5);
    EXPECT_EQ(engineStore()->getIntegerForKey("max_pass_lv", 0), 5);
}

// A bad byte counts as 0 stars but keeps its place, so later levels do not move: five bytes give
// 2, 0, 0, 0, 1. The literal is split in two because "\xff1" would be read as a single hex escape.
TEST_F(PlayerState, StarStringOutsideZeroToThreeCountsNoStars) {
    // A damaged or edited archive can carry any bytes in the star string.
    settings()->setStringForKey("level_finish_state",
                                "2a7\xff"
                                "1");
    settings()->setIntegerForKey("max_pass_lv", 99);
    GameData::getInstance(true);
    EXPECT_EQ(data()->getStarList(), (std::vector<int>{2, 0, 0, 0, 1}));
    EXPECT_EQ(data()->getTotalStarCnt(), 3);
    EXPECT_EQ(data()->getMaxPassLevelId(), 5);  // the list length, whatever was stored
    EXPECT_EQ(data()->getBestNewLevelId(), 6);
}

// With 100 levels passed the next would be 101. The state is not rebuilt after the table is
// filled, yet the answer drops to 100, so the cap is taken from the table at the time of the call.
// With an empty table there is no cap.
TEST_F(PlayerState, BestNewLevelIsCappedByTheLevelTable) {
    std::string table = "[";
    for (int id = 1; id <= 100; ++id)
        table += (id > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(id) + "}";
    table += "]";
    data()->setLevelStarStat(std::string(100, '1'));
    GameData::getInstance(true);
    EXPECT_EQ(data()->getBestNewLevelId(), 101);  // no table rows: not capped
    LevelConfigMgr::getInstance(true)->initWithData(table);
    EXPECT_EQ(data()->getBestNewLevelId(), 100);
}

struct DailyBonusCase {
    int value, stored;
};

class PlayerStateDailyBonus : public PlayerState, public ::testing::WithParamInterface<DailyBonusCase> {};

// Starts from day 3, which no row expects, so a setter that did nothing would fail each case. The
// default of -99 likewise tells a missing key from a stored day.
TEST_P(PlayerStateDailyBonus, StoresTheDayIndexWithinTheWeek) {
    data()->setDailyBonus(3);
    data()->setDailyBonus(GetParam().value);
    EXPECT_EQ(data()->getDailyBonus(), GetParam().stored);
    EXPECT_EQ(engineStore()->getIntegerForKey("daily_bonus_day", -99), GetParam().stored);
}

// Days wrap into 0 to 6, also from below: -15 % 7 is -1 in C++, and adding 7 makes it 6. A plain
// remainder would store a negative day.
INSTANTIATE_TEST_SUITE_P(Values, PlayerStateDailyBonus,
                         ::testing::Values(DailyBonusCase{9, 2}, DailyBonusCase{6, 6}, DailyBonusCase{7, 0},
                                           DailyBonusCase{-1, 6}, DailyBonusCase{-15, 6}));

// Each block covers one accessor whose result differs from what a plain getter and setter would
// give.
TEST_F(PlayerState, SmallerAccessorRules) {
    GameData* d = data();
    d->setState(5);  // the key keeps the raw value, the field is limited to 0..1
    EXPECT_EQ(d->getState(), 1);
    EXPECT_EQ(engineStore()->getIntegerForKey("daily_bonus_state", 0), 5);

    now_ = localNoon(2026, 3, 20);
    d->setTime(12345);  // always stores today
    EXPECT_EQ(d->getTime(), localDayNumber(now_));

    // Id 107 shares its flag with the energy hand tip. Id 105 has no flag, so setting it is
    // ignored and it still reads false.
    d->setAlreadyHandTip(107, true);
    d->setAlreadyHandTip(105, true);
    EXPECT_TRUE(d->getAlreadyEnergyHandTip());
    EXPECT_TRUE(d->getAlreadyHandTip(107));
    EXPECT_FALSE(d->getAlreadyHandTip(106));
    EXPECT_FALSE(d->getAlreadyHandTip(105));

    // Counts are kept by name, and an empty name is not counted, so the four calls leave two
    // entries.
    d->addReviveCnt("video");
    d->addReviveCnt("coins");
    d->addReviveCnt("video");
    d->addReviveCnt("");
    EXPECT_EQ(d->reviveCntMap, (std::map<std::string, int>{{"coins", 1}, {"video", 2}}));
    d->clearReviveMap();
    EXPECT_TRUE(d->reviveCntMap.empty());

    // initData() puts these three back to their starting values, whatever they held before.
    d->setComboNum(4);
    d->setRetainGoldReviveCount(0);
    d->setIsGameOver(true);
    d->initData();
    EXPECT_EQ(d->getComboNum(), 0);
    EXPECT_EQ(d->getRetainGoldReviveCount(), 3);
    EXPECT_FALSE(d->getIsGameOver());
}

// Each field gets its own value, so an id wired to the wrong field shows at once. Ids without an
// expiry time, here 103 to 105 and 1, read 0.
TEST_F(PlayerState, PropLookupsById) {
    GameData* d = data();
    d->setPropLaserExpireTime(11);
    d->setPropLightingExpireTime(12);
    d->setPropSlotExpireTime(16);
    d->setPropEnergyExpireTime(17);
    d->setPropLightBallExpireTime(18);
    std::vector<int> expire;
    for (int id : {101, 102, 103, 104, 105, 106, 107, 108, 1}) expire.push_back(d->getPropExpireTimeById(id));
    EXPECT_EQ(expire, (std::vector<int>{11, 12, 0, 0, 0, 16, 17, 18, 0}));

    // Only the first four levels are set; 106 to 108 show their defaults 21, 6 and 10, and 105 has
    // none and reads 0.
    d->setPropLaserUnlockLv(31);
    d->setPropLightUnlockLv(32);
    d->setPropClearUnlockLv(33);
    d->setPropBombUnlockLv(34);
    std::vector<int> unlock;
    for (int id : {101, 102, 103, 104, 105, 106, 107, 108}) unlock.push_back(d->getPropUnlockLvById(id));
    EXPECT_EQ(unlock, (std::vector<int>{31, 32, 33, 34, 0, 21, 6, 10}));
}

// The day number: consecutive calendar days always differ by one, and outside leap years it is
// the number older builds stored.
struct DayCase {
    // A calendar date as people write it, with month and day counted from 1.
    int year, month, day;
    int number;
};

// The plain TEST_F cases further down use this class too, but they have no parameter and must not
// call GetParam().
class LocalDayNumber : public DataFixture, public ::testing::WithParamInterface<DayCase> {};

TEST_P(LocalDayNumber, CountsLocalDays) {
    const auto& c = GetParam();
    EXPECT_EQ(localDayNumber(localNoon(c.year, c.month, c.day)), c.number);
    // Any moment of that local day gives the same number.
    std::tm tm{};
    // tm counts years from 1900 and months from 0, hence the two subtractions.
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    // With -1, mktime works out for itself whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    EXPECT_EQ(localDayNumber(std::mktime(&tm)), c.number);
    // mktime fills in the struct it is given, including tm_isdst, so that field is set to -1 again
    // before the first minute of the day is tried.
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_isdst = -1;
    EXPECT_EQ(localDayNumber(std::mktime(&tm)), c.number);
}

// The numbers count days from 1 January 1900 as 0: 1 January 2025 is 125 * 365 + 31 leap days =
// 45656. The year 2100 is no leap year, so 1 March is only 31 + 28 = 59 days after its 1 January.
INSTANTIATE_TEST_SUITE_P(
    Dates, LocalDayNumber,
    ::testing::Values(DayCase{2024, 12, 31, 45655}, DayCase{2025, 1, 1, 45656},  // leap year's end
                      DayCase{2025, 12, 31, 46020}, DayCase{2026, 1, 1, 46021},  // ordinary year ends
                      DayCase{2026, 12, 31, 46385}, DayCase{2027, 1, 1, 46386}, DayCase{2027, 12, 31, 46750},
                      DayCase{2028, 1, 1, 46751},  // into a leap year
                      DayCase{2028, 2, 28, 46809}, DayCase{2028, 2, 29, 46810}, DayCase{2028, 3, 1, 46811},
                      DayCase{2028, 12, 31, 47116}, DayCase{2029, 1, 1, 47117}, DayCase{2026, 3, 14, 46093},
                      DayCase{2099, 12, 31, 73048}, DayCase{2100, 1, 1, 73049}, DayCase{2100, 3, 1, 73108}));

// Leap years are left out because the older formula runs one ahead in them: for 1 January 2028 it
// gives 32 * 1461 = 46752, against 46751 here. For 1 January 2025 both give 45656.
TEST_F(LocalDayNumber, MatchesTheOlderNumberOutsideLeapYears) {
    for (int year : {2025, 2026, 2027, 2029, 2030}) {
        for (int month = 1; month <= 12; ++month) {
            std::time_t t = localNoon(year, month, 15);
            std::tm tm{};
            localtime_r(&t, &tm);
            int older = tm.tm_yday + (tm.tm_year % 4) * 365 + (tm.tm_year / 4) * 1461;
            EXPECT_EQ(localDayNumber(t), older) << year << "-" << month;
        }
    }
}

// Without an argument the day comes from the game clock, which reads now_. Starting at noon keeps
// the added 24 hours inside the next calendar day even if the clocks change by an hour.
TEST_F(LocalDayNumber, FollowsTheGameClock) {
    now_ = localNoon(2027, 12, 31);
    EXPECT_EQ(localDayNumber(), 46750);
    now_ += 24 * 3600;
    EXPECT_EQ(localDayNumber(), 46751);
}

}  // namespace
