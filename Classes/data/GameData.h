/*
 * Keeps the player's state behind accessors generated from one table. GAMEDATA_ACCESSORS is
 * expanded here for the declarations, fields and loaders, and again in GameData.cpp for the bodies
 * and the start values, so one row keeps all of these in step. A loader runs only where the
 * constructor or reset() calls it, so a new saved row also needs that call. The star list, the
 * star string and the furthest level describe the same progress, and setStarNum updates them
 * together.
 */
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "data/ItemId.h"
#include "data/LevelData.h"
#include "engine/base/Geometry.h"
#include "engine/base/Singleton.h"

// Every accessor pair of the player's state, in slot order, from one table:
//   MEM(type, Name, value at load)         kept in memory only
//   SAVED(type, Name, "key", default)      loaded from the settings store; the setter writes on change
//   READONLY(type, Name, "key", default)   loaded from the settings store; the setter changes the field
//   CUSTOM(type, Name)                     written by hand in GameData.cpp
#define GAMEDATA_ACCESSORS(MEM, SAVED, READONLY, CUSTOM)                   \
    MEM(bool, EditMode, false)                                             \
    MEM(int, UnitScore, 10)                                                \
    MEM(int, ShooterColorIdx, 0)                                           \
    MEM(int, AllLoongCount, 0)                                             \
    MEM(int, PlayingAnimNum, 0)                                            \
    MEM(bool, IsGameOver, false)                                           \
    MEM(int, CurScore, 0)                                                  \
    SAVED(int, CurLife, "cur_life_num", 0)                                 \
    SAVED(int, CurGold, "cur_gold_num", 0)                                 \
    CUSTOM(int, DailyBonus)                                                \
    CUSTOM(int, Time)                                                      \
    SAVED(int, LastDailyBonusYDay, "time_last", 0)                         \
    CUSTOM(int, State)                                                     \
    SAVED(int, StartState, "stars_state", 0)                               \
    MEM(int, ReviveNeedGoldCount, 200)                                     \
    MEM(int, CurGameReviveCnt, 0)                                          \
    SAVED(int, CurLevelId, "cur_level_id", 1)                              \
    SAVED(int, MaxPassLevelId, "max_pass_lv", 0)                           \
    MEM(int, AddStarNum, 0)                                                \
    MEM(int, AddFlyStarNum, 0)                                             \
    MEM(int, ShooterBallColor, 0)                                          \
    MEM(int, ComboNum, 0)                                                  \
    SAVED(bool, ShowBallPos, "show_ball_pos", false)                       \
    MEM(int, CurSelColor, 1)                                               \
    MEM(bool, GameMode, true)                                              \
    MEM(int, DropAddScoreAnimNum, 0)                                       \
    SAVED(int, EnergyNeedLevelId, "energy_need_level_id", -1)              \
    MEM(int, RetainGoldReviveCount, 3)                                     \
    MEM(int, RetainAdsReviveCount, 1)                                      \
    SAVED(bool, FirstOpenGame, "first_open_game", true)                    \
    SAVED(int, RateState, "mRateState", 0)                                 \
    MEM(bool, BackgroundState, false)                                      \
    SAVED(float, EditOdds, "edit_odds", 50.0f)                             \
    MEM(long, GameStartTime, 0)                                            \
    MEM(bool, AlreadyRandom, false)                                        \
    SAVED(int, DailyCloseFullDay, "mDailyCloseFullDay", 0)                 \
    MEM(int, StarCloseFullDay, 0)                                          \
    CUSTOM(eng::Size, FrameSize)                                           \
    MEM(eng::Size, DesignDeviceSize, eng::Size(720.f, 1280.f))             \
    MEM(float, MapPercentVertical, -1.0f)                                  \
    MEM(bool, AlreadyGameState, false)                                     \
    MEM(int, EndRetainShooterBallCount, 0)                                 \
    MEM(int, EndRetainMapBallCount, 0)                                     \
    MEM(int, EndRetainMapLineCount, 0)                                     \
    MEM(int, FreePropBombCount, 0)                                         \
    MEM(int, FreePropLightingCount, 0)                                     \
    MEM(int, FreePropClearColorCount, 0)                                   \
    MEM(int, FreePropLaserCount, 0)                                        \
    MEM(bool, BannerShowState, false)                                      \
    MEM(::LevelData*, LevelData, nullptr)                                  \
    SAVED(int, FirstOpenAppYDay, "first_open_app_yday", 0)                 \
    SAVED(int, CurOpenAppYDay, "cur_open_app_yday", 0)                     \
    SAVED(int, PropBombCount, "prop_bmob", 3)                              \
    SAVED(int, PropLightingCount, "prop_lighting", 3)                      \
    SAVED(int, PropClearColorCount, "prop_clear_color", 3)                 \
    SAVED(int, PropLaserCount, "prop_laser", 3)                            \
    SAVED(int, PropBackCount, "prop_back", 3)                              \
    SAVED(int, PropLaserExpireTime, "prop_laser_expire", 0)                \
    SAVED(int, PropLightingExpireTime, "prop_lighting_expire", 0)          \
    SAVED(int, PropSlotExpireTime, "TAG_SAVE_PROP_SOLT_ET", 0)             \
    SAVED(int, PropSlotCount, "TAG_SAVE_PROP_SOLT_CT", 3)                  \
    READONLY(int, PropSlotUnlockLv, "TAG_SAVE_PROP_SOLT_LV", 21)           \
    MEM(bool, PropSlotUseState, false)                                     \
    SAVED(int, PropEnergyExpireTime, "TAG_SAVE_PROP_ENERGY_ET", 0)         \
    SAVED(int, PropEnergyCount, "TAG_SAVE_PROP_ENERGY_CT", 3)              \
    READONLY(int, PropEnergyUnlockLv, "TAG_SAVE_PROP_ENERGY_LV", 6)        \
    MEM(bool, PropEnergyUseState, false)                                   \
    SAVED(int, PropLightBallExpireTime, "TAG_SAVE_PROP_LIGHTBALL_ET", 0)   \
    SAVED(int, PropLightBallCount, "TAG_SAVE_PROP_LIGHTBALL_CT", 3)        \
    READONLY(int, PropLightBallUnlockLv, "TAG_SAVE_PROP_LIGHTBALL_LV", 10) \
    MEM(bool, PropLightBallUseState, false)                                \
    MEM(int, PropBombUnlockLv, 0)                                          \
    MEM(int, PropLightUnlockLv, 0)                                         \
    MEM(int, PropClearUnlockLv, 0)                                         \
    MEM(int, PropLaserUnlockLv, 0)                                         \
    MEM(bool, PropAdd3UseState, false)                                     \
    MEM(bool, PropAdd5UseState, false)                                     \
    MEM(bool, PropAdsAdd5UseState, false)                                  \
    SAVED(bool, AlreadySlotHandTip, "TAG_HAND_TIPS_SLOT", false)           \
    SAVED(bool, AlreadyEnergyHandTip, "TAG_HAND_TIPS_ENERGY", false)       \
    SAVED(bool, AlreadyLightHandTip, "TAG_HAND_TIPS_LIGHT", false)         \
    SAVED(int, TestVar, "TestVar", 0)                                      \
    SAVED(int, StreakWinCnt, "TAG_StreakWinCnt", 0)                        \
    SAVED(int, StreakAddCnt, "TAG_StreakAddCnt", 0)                        \
    SAVED(int, StreakWaitTime, "TAG_StreakWaitTime", 0)                    \
    MEM(bool, FuncBtnFirstShow, false)                                     \
    SAVED(int, LastEarnStarBoxId, "last_earn_starbox_id", 0)               \
    SAVED(int, SpinCommonTimes, "SPIN_COMMON_TIMES", 1)                    \
    SAVED(int, SpinAdsTimes, "SPIN_ADS_TIMES", 9)                          \
    SAVED(int, SpinLastYDay, "SPIN_LAST_YDAY", 0)                          \
    SAVED(bool, ColorBlindState, "color_blind_mode", false)                \
    SAVED(int, SpinWaitEarnId, "SAVE_WAIT_SPIN_EARN_ID", 0)                \
    SAVED(int, OverWaitEarnGold, "SAVE_WAIT_OVER_EARN_GOLD", 0)            \
    SAVED(int, UsedStarCnt, "USED_START_CNT", 0)                           \
    SAVED(int, AdsGoldYDay, "earn_gold_ads_yday", 0)                       \
    SAVED(int, AdsGoldValidTime, "earn_gold_ads_wait", 0)                  \
    SAVED(int, AdsGoldRetainTimes, "earn_gold_ads_times", 5)               \
    SAVED(bool, AlreadyColorBlindTip, "already_tip_colorblind", false)     \
    MEM(bool, TargetGoldCnt, false)                                        \
    SAVED(std::string, LevelStarStat, "level_finish_state", std::string()) \
    SAVED(int, TryCnt, "level_try_cnt", 0)                                 \
    SAVED(int, CMPShowYDay, "CMPShowYDay", 0)

// The player's state in one process-wide object: wallet, boosters and their trials, the stars of
// every level, the once-a-day counters of the reward features, tips shown, settings, and the
// transient state of the level being played. Saved fields are read from the settings store when
// the object is built; each setter writes its key back only when the value changes.
class GameData final {
public:
    // false: the existing object (built on first use); true: a new one, loaded afresh.
    static GameData* getInstance(bool recreate = false);
    // For callers that must not cause a load: building the object reads the whole store and can
    // credit pending gold.
    static GameData* existingInstance();  // null when none was made (never makes one)

// The variadic tail swallows the key and default, which a declaration doesn't need. A row named
// CurGold becomes getCurGold() and setCurGold(int value).
#define GAMEDATA_DECLARE(type, name, ...) \
    virtual type get##name() const;       \
    virtual void set##name(type value);
    // All four columns use the same macro, since the hand-written accessors need declarations too.
    // A CUSTOM row without a body in GameData.cpp fails when the program is linked. The accessors
    // are virtual and declared in row order, so moving a row also changes the order of the virtual
    // functions.
    GAMEDATA_ACCESSORS(GAMEDATA_DECLARE, GAMEDATA_DECLARE, GAMEDATA_DECLARE, GAMEDATA_DECLARE)
#undef GAMEDATA_DECLARE

    void reset();     // the load, in the fixed order of the saved state
    // Also runs inside reset(). It leaves CurScore and reviveCntMap alone, so those have to be
    // cleared separately.
    void initData();  // the per-level fields, before each level

    // Level ids count from 1.
    int getStarNum(int levelId) const;  // 0 outside the list
    // Ignores a level below 1 and stars outside 0 to 3. The new value replaces the old one even
    // when it is lower, so a caller that wants to keep the best result must compare first.
    void setStarNum(int levelId, int stars);
    // Goes by the length of the star list, so a listed level with 0 stars still counts as passed.
    int getBestNewLevelId() const;  // the next level to play, capped by the level table
    int getTotalStarCnt() const;
    // A reference to the live list, with level 1 at index 0. setStarNum may grow the list, which
    // invalidates iterators and element references taken before.
    const std::vector<int>& getStarList() const {
        return starList;
    }
    bool is480p() const {
        return lowEndPhone;
    }

    // For the two trial ids this is the end time of the trial and not an amount.
    int getItemCount(int id) const;  // 0 for an id outside ItemId
    // Stores the value as given, negative ones included; addItemCount is the call that keeps it in
    // range.
    void setItemCount(int id, int value);
    // The sum also stops at the largest int instead of wrapping. An unknown id changes nothing,
    // since it reads as 0 and the write is dropped.
    void addItemCount(int id, int delta);  // never below 0

    // Without stored values the slot booster gives 21, energy 6 and the light ball 10. An id with
    // no unlock level gives 0.
    int getPropUnlockLvById(int id) const;
    // 0 can mean a stored 0 as well as a kind that has no trial, such as the bomb, so it doesn't
    // tell the two apart.
    int getPropExpireTimeById(int id) const;
    // Counts only the ids marked as boosters; gold, life, ITEM_PROP_BACK and the trial ids give 0
    // here although getItemCount knows them.
    int getPropCountById(int id) const;
    // An id without a tip reads as false, the same as a tip not yet shown.
    bool getAlreadyHandTip(int id) const;  // 106, 107, 108
    // Does nothing for an id without a tip, so a later read for that id stays false.
    void setAlreadyHandTip(int id, bool shown);

    // Neither reset() nor initData() empties the map, so without this call the counts run on into
    // the next level.
    void clearReviveMap() {
        reviveCntMap.clear();
    }
    // Adds one under the given reason; an empty reason is not counted.
    void addReviveCnt(const std::string& reason);

    std::map<std::string, int> reviveCntMap;  // revives of this level per reason, walked in key order
    // Needed because getOverWaitEarnGold() already returns 0 once the load has credited the coins.
    // Each reset() sets it again, to 0 when nothing was pending.
    int creditedOverWaitGold = 0;             // pending level-end gold the load added to the balance

private:
    // The constructor is private, so the singleton helper needs this access to build the object.
    friend class eng::Singleton<GameData>;
    GameData();

// The braces give each field a zero, false, null or empty value, so a setter that compares old and
// new never reads an uninitialised field, even before reset() has reached that row.
#define GAMEDATA_FIELD(type, name, ...) type m##name{};
// Adds a private loader beside the field. It is only declared here; the SAVED and READONLY macros
// in GameData.cpp supply the body.
#define GAMEDATA_LOADER(type, name, ...) \
    GAMEDATA_FIELD(type, name)           \
    void load##name();
    // Memory-only and hand-written rows get a field but no loader. reset() assigns the first kind
    // from the table and reads the second kind with its own lines.
    GAMEDATA_ACCESSORS(GAMEDATA_FIELD, GAMEDATA_LOADER, GAMEDATA_LOADER, GAMEDATA_FIELD)
#undef GAMEDATA_FIELD
#undef GAMEDATA_LOADER

    std::vector<int> starList;
    // Set to false by each reset(), and is480p() reports it.
    bool lowEndPhone = false;
};
