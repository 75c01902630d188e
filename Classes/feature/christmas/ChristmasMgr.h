#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Singleton.h"
#include "feature/christmas/ChristmasConfig.h"

// The Christmas event: its gift table "db/ChristmasEvent.json", the window of dates it runs in
// (12 December to 9 January, each season), the sweets held, the state of every gift of the tree's
// chain and the daily bookkeeping of the tree dialog and its sweet.
class ChristmasMgr final {
public:
    // false: the existing instance (built on first use); true: a new one, which re-reads the saved values.
    static ChristmasMgr* getInstance(bool recreate = false);
    virtual ~ChristmasMgr();

    // Reads "db/ChristmasEvent.json" through initWithData. Runs `callback` when set.
    void loadLocalConfigs(const std::function<void()>& callback);
    void initWithData(const std::string& json);

    bool isOpen() const;                // begin < now < end, both ends excluded
    bool canEarnGift() const;           // the current gift costs no more sweets than are held
    int getEarnState(int index) const;  // digit `index` of the saved states, 0 outside it
    // Pads the saved states with "0" up to `index`, sets the digit, copies it into gift `index`
    // when there is one, and saves the text.
    void setEarnState(int index, int state);
    void consumeSweets(int n);       // never below 0
    void addOneSweets();             // 1, or 50 with "debug_mode"
    bool isFinalGiftEarned() const;  // the last gift of the table (the big final gift)
    // Grants a bought gift x`multiple` (coins logged under "christmas_gift"), pays its sweets and
    // makes the next gift current, saving all of it before any animation.
    void earnGift(ChristmasConfig* gift, int multiple);

    // The home button's clock for `remaining` seconds: "%dd" (days rounded up) from 86401 s on,
    // else hours and minutes "%02d:%02d"; empty when the window is over (remaining below 0).
    static std::string clockText(long remaining);

    virtual const std::vector<ChristmasConfig*>& getConfigs() const { return configs_; }
    virtual void setConfigs(std::vector<ChristmasConfig*> configs);
    virtual int getSweetsCnt() const { return sweets_; }
    virtual void setSweetsCnt(int n);
    virtual long getBeginTime() const { return beginTime_; }
    virtual void setBeginTime(long t) { beginTime_ = t; }
    virtual long getEndTime() const { return endTime_; }
    virtual void setEndTime(long t) { endTime_ = t; }
    virtual int getSweetsGetYDay() const { return sweetsGetYDay_; }
    virtual void setSweetsGetYDay(int day);
    virtual bool getWaitGetSweetState() const { return waitGetSweet_; }
    virtual void setWaitGetSweetState(bool waiting);
    virtual int getChristmasYDay() const { return christmasYDay_; }
    virtual void setChristmasYDay(int day);
    virtual int getChristmasOneDayOpenTimes() const { return openTimes_; }
    virtual void setChristmasOneDayOpenTimes(int n);

    const std::string& getEarnStates() const { return earnStates_; }
    const std::string& getTableText() const { return tableText_; }

    static constexpr int kDebugSweets = 50;

private:
    void startSeason(int season, std::time_t now);  // forgets an earlier season's chain
    friend class eng::Singleton<ChristmasMgr>;
    ChristmasMgr();
    void clearConfigs();

    std::vector<ChristmasConfig*> configs_;  // owned
    std::string earnStates_;
    int sweets_ = 1;
    long beginTime_ = 0;
    long endTime_ = 0;
    int sweetsGetYDay_ = 0;
    bool waitGetSweet_ = false;
    int christmasYDay_ = 0;
    int openTimes_ = 0;
    std::string tableText_;
};
