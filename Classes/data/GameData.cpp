/*
 * Implements the player's state on top of the settings store. The accessor table is expanded into
 * getters, setters and loaders, and the constructor runs reset(), which reads the saved keys,
 * gives the memory-only fields their start values, rebuilds the star list and credits pending
 * gold. From then on getters answer from the fields, and setters of saved values write through to
 * the store. Calls that take an item id look up a row of kItems and reach the same accessors, so
 * both routes share one value.
 */
#include "data/GameData.h"

#include <algorithm>
#include <limits>

#include "data/LevelConfigMgr.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/base/Singleton.h"
#include "engine/platform/UserDefault.h"

namespace {

QZUserDefault* settings() {
    return QZUserDefault::getInstance();
}

// These overloads let the accessor macros use one name for each value type; the type of the
// default or value picks the store call.
bool readSetting(const char* key, bool def) {
    return settings()->getBoolForKey(key, def);
}
int readSetting(const char* key, int def) {
    return settings()->getIntegerForKey(key, def);
}
float readSetting(const char* key, float def) {
    return settings()->getFloatForKey(key, def);
}
std::string readSetting(const char* key, const std::string& def) {
    return settings()->getStringForKey(key, def);
}

void writeSetting(const char* key, bool value) {
    settings()->setBoolForKey(key, value);
}
void writeSetting(const char* key, int value) {
    settings()->setIntegerForKey(key, value);
}
void writeSetting(const char* key, float value) {
    settings()->setFloatForKey(key, value);
}
void writeSetting(const char* key, const std::string& value) {
    settings()->setStringForKey(key, value);
}

}  // namespace

#define GAMEDATA_MEM_IMPL(type, name, initial) \
    type GameData::get##name() const {         \
        return m##name;                        \
    }                                          \
    void GameData::set##name(type value) {     \
        m##name = value;                       \
    }
// The setter returns early on an equal value, which saves a store write. The loader assigns the
// field directly, so loading writes nothing back. The cast gives the default the row's exact type
// and so selects the readSetting overload.
#define GAMEDATA_SAVED_IMPL(type, name, key, def)           \
    type GameData::get##name() const {                      \
        return m##name;                                     \
    }                                                       \
    void GameData::set##name(type value) {                  \
        if (m##name == value) return;                       \
        m##name = value;                                    \
        writeSetting(key, m##name);                         \
    }                                                       \
    void GameData::load##name() {                           \
        m##name = readSetting(key, static_cast<type>(def)); \
    }
// The setter lasts only until the next load, which takes the key's value again.
#define GAMEDATA_READONLY_IMPL(type, name, key, def)        \
    type GameData::get##name() const {                      \
        return m##name;                                     \
    }                                                       \
    void GameData::set##name(type value) {                  \
        m##name = value;                                    \
    }                                                       \
    void GameData::load##name() {                           \
        m##name = readSetting(key, static_cast<type>(def)); \
    }
// Empty because these accessors are written out below; they need rules that the macros don't have.
#define GAMEDATA_CUSTOM_IMPL(type, name)
GAMEDATA_ACCESSORS(GAMEDATA_MEM_IMPL, GAMEDATA_SAVED_IMPL, GAMEDATA_READONLY_IMPL, GAMEDATA_CUSTOM_IMPL)
#undef GAMEDATA_MEM_IMPL
#undef GAMEDATA_SAVED_IMPL
#undef GAMEDATA_READONLY_IMPL
#undef GAMEDATA_CUSTOM_IMPL

GameData* GameData::existingInstance() {
    return eng::Singleton<GameData>::existing();
}

GameData* GameData::getInstance(bool recreate) {
    return recreate ? eng::Singleton<GameData>::rebuild() : eng::Singleton<GameData>::get();
}

// These two are loaded here and not in reset(), so a later reset() keeps their current values.
GameData::GameData() {
    loadTestVar();
    loadCMPShowYDay();
    reset();
}

// The seven-day bonus index. The remainder is taken into 0..6 also for a negative value, which
// would otherwise give a negative day index.
int GameData::getDailyBonus() const {
    return mDailyBonus;
}
// The reduced day is what gets compared and stored: 7 becomes 0, 9 becomes 2 and -1 becomes 6.
void GameData::setDailyBonus(int value) {
    int day = value % 7;
    if (day < 0) day += 7;
    if (day == mDailyBonus) return;
    mDailyBonus = day;
    writeSetting("daily_bonus_day", day);
}

// Always stores today's day number, whatever it is given.
int GameData::getTime() const {
    return mTime;
}
void GameData::setTime(int) {
    int today = localDayNumber();
    if (today == mTime) return;
    mTime = today;
    writeSetting("time_now", today);
}

// The key keeps the raw value; the field is limited to 0 or 1.
int GameData::getState() const {
    return mState;
}
void GameData::setState(int value) {
    if (value == mState) return;
    writeSetting("daily_bonus_state", value);
    mState = std::clamp(value, 0, 1);
}

eng::Size GameData::getFrameSize() const {
    return mFrameSize;
}
// Changes the field only; reset() works the size out again from the two stored pixel values.
void GameData::setFrameSize(eng::Size value) {
    mFrameSize = value;
}

void GameData::reset() {
    loadLevelStarStat();
    loadAlreadyColorBlindTip();
    loadStreakWinCnt();
    loadStreakAddCnt();
    loadStreakWaitTime();
    loadAlreadySlotHandTip();
    loadAlreadyEnergyHandTip();
    loadAlreadyLightHandTip();
    loadPropSlotExpireTime();
    loadPropSlotCount();
    loadPropSlotUnlockLv();
    loadPropEnergyExpireTime();
    loadPropEnergyCount();
    loadPropEnergyUnlockLv();
    loadPropLightBallExpireTime();
    loadPropLightBallCount();
    loadPropLightBallUnlockLv();

    // Memory-only fields take their load values.
#define GAMEDATA_MEM_RESET(type, name, initial) m##name = initial;
// Variadic because the skipped columns pass four arguments or two.
#define GAMEDATA_SKIP(...)
    GAMEDATA_ACCESSORS(GAMEDATA_MEM_RESET, GAMEDATA_SKIP, GAMEDATA_SKIP, GAMEDATA_SKIP)
#undef GAMEDATA_MEM_RESET
#undef GAMEDATA_SKIP

    loadCurGold();
    loadCurLife();
    // Hand-written fields have no generated loader, so their keys are read here directly.
    mDailyBonus = readSetting("daily_bonus_day", 0);
    // Without a stored day the field starts at today, and the key stays unwritten until setTime
    // sees a different day.
    mTime = readSetting("time_now", localDayNumber());
    loadLastDailyBonusYDay();
    mState = readSetting("daily_bonus_state", 0);
    loadStartState();
    loadShowBallPos();

    loadEnergyNeedLevelId();
    loadFirstOpenGame();
    loadRateState();
    loadEditOdds();
    loadDailyCloseFullDay();
    // Half of the stored pixel size; with neither key present this is 500 by 1000.
    mFrameSize = eng::Size(readSetting("frame_pixel_width", 1000.0f) * 0.5f,
                           readSetting("frame_pixel_heigth", 2000.0f) * 0.5f);

    // Loaded before the star list is counted, so the setter below can compare and write only when
    // the two disagree.
    loadMaxPassLevelId();
    initData();

    // One entry per character of the star string. A character other than '0'..'3' (a damaged
    // or edited archive) counts as no stars, as the star total already counts it, so a star
    // index never leaves 0..3.
    starList.clear();
    // The string "3102" becomes 3, 1, 0, 2 for levels 1 to 4.
    for (char c : mLevelStarStat) starList.push_back(c >= '0' && c <= '3' ? c - '0' : 0);
    // The length of the star list decides the furthest level and overrides a different stored
    // number.
    setMaxPassLevelId(static_cast<int>(starList.size()));

    loadCurLevelId();

    loadFirstOpenAppYDay();
    loadCurOpenAppYDay();
    loadPropBombCount();
    loadPropLightingCount();
    loadPropClearColorCount();
    loadPropLaserCount();
    loadPropBackCount();
    loadPropLaserExpireTime();
    loadPropLightingExpireTime();

    loadLastEarnStarBoxId();
    loadUsedStarCnt();
    loadSpinCommonTimes();
    loadSpinAdsTimes();
    loadSpinLastYDay();
    loadSpinWaitEarnId();
    loadAdsGoldYDay();
    loadAdsGoldValidTime();
    loadAdsGoldRetainTimes();

    loadOverWaitEarnGold();
    // Noted before the credit below clears the pending amount, so it can still be read after
    // loading.
    creditedOverWaitGold = mOverWaitEarnGold;
    if (mOverWaitEarnGold > 0) {
        // One commit: a kill between the two writes would credit the coins again at the next start.
        eng::UserDefault::Batch batch;
        // The balance must be raised first, since the next line zeroes the amount being added.
        // With 120 coins and 30 pending, the store gets 150 and 0.
        setCurGold(mCurGold + mOverWaitEarnGold);
        setOverWaitEarnGold(0);
    }

    loadTryCnt();
    loadColorBlindState();
    // The host bridge never reports a low-end device, so the 720p set is always used.
    lowEndPhone = false;
    mLevelData = nullptr;
    mCurGameReviveCnt = 0;
}

// These values repeat the start values in the accessor table, so a change to one of them, such as
// the revive price of 200, is needed in both places.
void GameData::initData() {
    mShooterBallColor = 0;
    mComboNum = 0;
    mIsGameOver = false;
    mPlayingAnimNum = 0;
    mRetainGoldReviveCount = 3;
    mRetainAdsReviveCount = 1;
    mReviveNeedGoldCount = 200;
}

// Level ids start at 1 and the list at 0, so level 3 is read from index 2.
int GameData::getStarNum(int levelId) const {
    if (levelId < 1 || levelId > static_cast<int>(starList.size())) return 0;
    return starList[levelId - 1];
}

void GameData::setStarNum(int levelId, int stars) {
    if (levelId < 1 || stars < 0 || stars > 3) return;
    // Skipped levels are filled with 0 stars: with two entries, setting level 5 to 3 stars adds 0,
    // 0, 3 and makes 5 the furthest level.
    if (static_cast<int>(starList.size()) < levelId) starList.resize(levelId, 0);
    starList[levelId - 1] = stars;
    std::string text;
    text.reserve(starList.size());
    // One digit per level, in the form that reset() reads back; the range check above keeps each
    // new entry a single character.
    for (int s : starList) text.push_back(static_cast<char>('0' + s));
    eng::UserDefault::Batch batch;  // the stars and the furthest level are written together
    setLevelStarStat(text);
    setMaxPassLevelId(static_cast<int>(starList.size()));
}

int GameData::getBestNewLevelId() const {
    // One past the last listed level, whatever its stars. With 12 entries this is 13, or 12 when
    // the table ends there.
    int next = static_cast<int>(starList.size()) + 1;
    int max = LevelConfigMgr::getInstance(false)->getMaxLevel();
    // A maximum of 0 or less means no usable limit, so the next level is returned uncapped.
    return max > 0 ? std::min(next, max) : next;
}

int GameData::getTotalStarCnt() const {
    int total = 0;
    // Adds up the saved string, not starList, so a string put in through setLevelStarStat alone
    // counts here but not in getStarNum. "3102" gives 6.
    for (char c : mLevelStarStat)
        if (c >= '1' && c <= '3') total += c - '0';
    return total;
}

namespace {

// What each item id reads and writes. `count` is the item's amount (for the trial ids, the end
// time of the trial); the booster columns are null where a kind has no such value.
struct ItemSlot {
    int id;
    int (GameData::*count)() const;
    void (GameData::*setCount)(int);
    bool booster;  // counted by getPropCountById
    int (GameData::*unlockLv)() const;
    int (GameData::*expireTime)() const;
    bool (GameData::*handTip)() const;
    void (GameData::*setHandTip)(bool);
};

using G = GameData;
// Each row must fill both count columns, because setItemCount calls the setter without a null
// test. ITEM_PROP_BACK is not marked as a booster, so getItemCount returns its amount while
// getPropCountById returns 0.
constexpr ItemSlot kItems[] = {
    {ITEM_GOLD, &G::getCurGold, &G::setCurGold, false, nullptr, nullptr, nullptr, nullptr},
    {ITEM_LIFE, &G::getCurLife, &G::setCurLife, false, nullptr, nullptr, nullptr, nullptr},
    {ITEM_PROP_LASER, &G::getPropLaserCount, &G::setPropLaserCount, true, &G::getPropLaserUnlockLv,
     &G::getPropLaserExpireTime, nullptr, nullptr},
    {ITEM_PROP_LIGHTING, &G::getPropLightingCount, &G::setPropLightingCount, true, &G::getPropLightUnlockLv,
     &G::getPropLightingExpireTime, nullptr, nullptr},
    {ITEM_PROP_CLEAR_COLOR, &G::getPropClearColorCount, &G::setPropClearColorCount, true,
     &G::getPropClearUnlockLv, nullptr, nullptr, nullptr},
    {ITEM_PROP_BOMB, &G::getPropBombCount, &G::setPropBombCount, true, &G::getPropBombUnlockLv, nullptr,
     nullptr, nullptr},
    {ITEM_PROP_BACK, &G::getPropBackCount, &G::setPropBackCount, false, nullptr, nullptr, nullptr, nullptr},
    {ITEM_PROP_SLOT, &G::getPropSlotCount, &G::setPropSlotCount, true, &G::getPropSlotUnlockLv,
     &G::getPropSlotExpireTime, &G::getAlreadySlotHandTip, &G::setAlreadySlotHandTip},
    {ITEM_PROP_ENERGY, &G::getPropEnergyCount, &G::setPropEnergyCount, true, &G::getPropEnergyUnlockLv,
     &G::getPropEnergyExpireTime, &G::getAlreadyEnergyHandTip, &G::setAlreadyEnergyHandTip},
    {ITEM_PROP_LIGHT_BALL, &G::getPropLightBallCount, &G::setPropLightBallCount, true,
     &G::getPropLightBallUnlockLv, &G::getPropLightBallExpireTime, &G::getAlreadyLightHandTip,
     &G::setAlreadyLightHandTip},
    {ITEM_LASER_TRIAL_END, &G::getPropLaserExpireTime, &G::setPropLaserExpireTime, false, nullptr, nullptr,
     nullptr, nullptr},
    {ITEM_LIGHTING_TRIAL_END, &G::getPropLightingExpireTime, &G::setPropLightingExpireTime, false, nullptr,
     nullptr, nullptr, nullptr},
};

const ItemSlot* findItem(int id) {
    for (const ItemSlot& slot : kItems)
        if (slot.id == id) return &slot;
    return nullptr;
}

// The value of one column for `id`, or `none` for an id outside the table or a kind without it.
template <typename T>
T readItem(const GameData* data, int id, T (GameData::*ItemSlot::*column)() const, T none) {
    const ItemSlot* slot = findItem(id);
    if (!slot || !(slot->*column)) return none;
    return (data->*(slot->*column))();
}

}  // namespace

int GameData::getItemCount(int id) const {
    return readItem(this, id, &ItemSlot::count, 0);
}

void GameData::setItemCount(int id, int value) {
    // An unknown id is ignored, and the value is passed on without a range check.
    if (const ItemSlot* slot = findItem(id)) (this->*slot->setCount)(value);
}

void GameData::addItemCount(int id, int delta) {
    // Summed in 64 bits so a huge grant saturates instead of wrapping into a negative count.
    long long sum = static_cast<long long>(getItemCount(id)) + delta;
    // A count of 5 with a delta of -8 ends at 0. For the trial ids the delta shifts the stored end
    // time itself.
    sum = std::clamp<long long>(sum, 0, std::numeric_limits<int>::max());
    setItemCount(id, static_cast<int>(sum));
}

int GameData::getPropUnlockLvById(int id) const {
    return readItem(this, id, &ItemSlot::unlockLv, 0);
}

int GameData::getPropExpireTimeById(int id) const {
    return readItem(this, id, &ItemSlot::expireTime, 0);
}

int GameData::getPropCountById(int id) const {
    const ItemSlot* slot = findItem(id);
    // The flag separates boosters from gold, life and trial end times, which also have a count
    // column.
    return slot && slot->booster ? (this->*slot->count)() : 0;
}

bool GameData::getAlreadyHandTip(int id) const {
    return readItem(this, id, &ItemSlot::handTip, false);
}

void GameData::setAlreadyHandTip(int id, bool shown) {
    const ItemSlot* slot = findItem(id);
    if (slot && slot->setHandTip) (this->*slot->setHandTip)(shown);
}

void GameData::addReviveCnt(const std::string& reason) {
    if (reason.empty()) return;
    // A reason seen for the first time starts at 0 in the map and so becomes 1.
    ++reviveCntMap[reason];
}
