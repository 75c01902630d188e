#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/Singleton.h"

// One day of the daily-challenge table.
struct ChallengeConfig {
    int date = 0;  // YYYYMMDD
    int id = 0;    // the challenge level file's number
    std::string bg;
    int logic = 0;
    int bubbles = 0;
};

// The daily challenge: the table "db/ChallengeConfig.json" of one challenge level per date, the
// per-day state string (one digit a day from 1 July 2022: 0 not won, 1 won, 2 won and shown in the
// calendar), the day the calendar has selected and the day of the offer on the map.
class ChallengeConfigMgr final {
public:
    // false: the existing instance (built on first use); true: a new one, which re-reads the saved values.
    static ChallengeConfigMgr* getInstance(bool recreate = false);
    virtual ~ChallengeConfigMgr() = default;

    // Reads the table through initWithData, then runs `callback` when set.
    void init(const std::function<void()>& callback);
    void initWithData(const std::string& text);
    void clearConfigs() {}

    const ChallengeConfig* getConfig(int date) const;  // null when the day has no entry
    std::map<int, ChallengeConfig> getAllConfigs() const { return configs; }

    static int getTodayDate();              // YYYYMMDD by the game clock
    static int dateOf(long when);           // YYYYMMDD of a moment, local time
    static int getChallengeDay(int date);   // index in the state string; -1 before 1 July 2022
    int getChallengeState(int date) const;  // 0, 1 or 2
    void setChallengeState(int date, int state);
    void setCurChallengeState(int state) { setChallengeState(curDate, state); }
    bool getCurChallengeState() const { return getChallengeState(curDate) != 0; }
    bool isOpenDay(int date) const;  // a table entry not yet shown won in the calendar

    virtual const std::string& getChallengeState() const { return challengeState; }
    virtual void setChallengeState(const std::string& state);
    virtual int getChallengeYDay() const { return challengeYDay; }
    virtual void setChallengeYDay(int day);
    virtual int getMinYearMonth() const { return minYearMonth; }
    virtual void setMinYearMonth(int month) { minYearMonth = month; }
    virtual int getMaxYearMonth() const { return maxYearMonth; }
    virtual void setMaxYearMonth(int month) { maxYearMonth = month; }
    virtual int getCurChallengeDate() const { return curChallengeDate; }
    virtual void setCurChallengeDate(int date) { curChallengeDate = date; }

    int getCurDate() const { return curDate; }
    void setCurDate(int date);

    static constexpr int kFirstDate = 20220701;

private:
    friend class eng::Singleton<ChallengeConfigMgr>;
    ChallengeConfigMgr();

    std::string challengeState;
    int challengeYDay = 0;
    int minYearMonth = 999999;
    int maxYearMonth = 0;
    int curChallengeDate = 0;
    std::map<int, ChallengeConfig> configs;  // by date
    int curDate = 0;
};
