/*
 * Holds the challenge table by date and the player's progress beside it. The constructor restores
 * the saved progress, while the table stays empty until init or initWithData parses it. A date
 * becomes an index into the state string by counting days from kFirstDate, and an open day needs
 * both a table entry and a state other than 2. The setters that save skip the store when nothing
 * changes.
 */
#include "feature/challenge/ChallengeConfigMgr.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "data/DataFiles.h"
#include "data/FeatureTables.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

namespace {

constexpr const char* kTablePath = "db/ChallengeConfig.json";
constexpr long kDay = 86400;

int intMember(const rapidjson::Value& row, const char* name) {
    auto it = row.FindMember(name);
    return it != row.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// Local 00:00 of a YYYYMMDD date with daylight saving left out on purpose, so that two dates
// always lie whole days apart whatever the clocks did in between.
long midnightNoDst(int date) {
    // The whole-day spacing lets callers divide by kDay exactly: 20220703 minus 20220701 gives 2.
    std::tm tm{};
    tm.tm_year = date / 10000 - 1900;
    tm.tm_mon = date / 100 % 100 - 1;
    tm.tm_mday = date % 100;
    tm.tm_isdst = 0;
    return static_cast<long>(std::mktime(&tm));
}

QZUserDefault* store() {
    return QZUserDefault::getInstance();
}

}  // namespace

ChallengeConfigMgr* ChallengeConfigMgr::getInstance(bool recreate) {
    return recreate ? eng::Singleton<ChallengeConfigMgr>::rebuild()
                    : eng::Singleton<ChallengeConfigMgr>::get();
}

ChallengeConfigMgr::ChallengeConfigMgr() {
    challengeState = store()->getStringForKey("mChallengeState", "");
    const int today = getTodayDate();
    curDate = store()->getIntegerForKey("mCurDate", today);
    curChallengeDate = curDate;
    if (challengeState.empty()) {
        // With no saved state, the string gets one '0' for every day before today. On 20220704
        // that is "000", for 1 to 3 July; today's index 3 lies past the end and reads as 0 until
        // it is set.
        const long days = (midnightNoDst(today) - midnightNoDst(kFirstDate)) / kDay;
        if (days >= 1) setChallengeState(std::string(static_cast<size_t>(days), '0'));
    }
    challengeYDay = store()->getIntegerForKey("mChallengeYDay", 0);
}

void ChallengeConfigMgr::init(const std::function<void()>& callback) {
    initWithData(readResourceText(kTablePath));  // empty, with a log line, when missing
    // Runs even when the table could not be read, so a caller waiting on it still continues.
    if (callback) callback();
}

void ChallengeConfigMgr::initWithData(const std::string& text) {
    // Cleared before parsing, so a failed load leaves no entries of the previous table.
    configs.clear();
    rapidjson::Document doc;
    std::string error;
    if (!eng::parseJson(doc, text, &error) || !doc.IsArray()) {
        if (!text.empty())
            eng::log("%s: %s; the table is empty", kTablePath,
                     error.empty() ? "not an array" : error.c_str());
        return;
    }
    for (const auto& element : doc.GetArray()) {
        if (!element.IsObject()) continue;
        ChallengeConfig entry;
        // A missing or non-integer member becomes 0 and the entry is still stored.
        entry.date = intMember(element, "date");
        entry.id = intMember(element, "id");
        entry.logic = intMember(element, "logic");
        entry.bubbles = intMember(element, "bubbles");
        auto bg = element.FindMember("bg");
        if (bg != element.MemberEnd() && bg->value.IsString()) entry.bg = bg->value.GetString();
        // The bounds are months: 20230115 / 100 gives 202301. They decide which pages the calendar
        // considers.
        minYearMonth = std::min(minYearMonth, entry.date / 100);
        maxYearMonth = std::max(maxYearMonth, entry.date / 100);
        configs[entry.date] = entry;  // a later entry of the same date replaces the earlier one
    }
}

// The pointer refers into the map, so it must not be kept across initWithData, which clears it.
const ChallengeConfig* ChallengeConfigMgr::getConfig(int date) const {
    auto it = configs.find(date);
    return it == configs.end() ? nullptr : &it->second;
}

int ChallengeConfigMgr::dateOf(long when) {
    std::time_t t = when;
    std::tm local{};
    localtime_r(&t, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int ChallengeConfigMgr::getTodayDate() {
    return dateOf(static_cast<long>(gameNow()));
}

int ChallengeConfigMgr::getChallengeDay(int date) {
    if (date < kFirstDate) return -1;
    return static_cast<int>((midnightNoDst(date) - midnightNoDst(kFirstDate)) / kDay);
}

int ChallengeConfigMgr::getChallengeState(int date) const {
    const int day = getChallengeDay(date);
    // Dates before the first day, days past the end of the string and unexpected characters all
    // read as not won.
    if (day < 0 || day >= static_cast<int>(challengeState.size())) return 0;
    const char c = challengeState[day];
    return c >= '0' && c <= '2' ? c - '0' : 0;
}

void ChallengeConfigMgr::setChallengeState(int date, int state) {
    const int day = getChallengeDay(date);
    if (day < 0 || state < 0 || state > 2) return;
    std::string text = challengeState;
    // Days skipped since the last write are padded as not won: setting index 5 to 1 in "000" gives
    // "000001".
    if (static_cast<int>(text.size()) <= day) text.resize(day + 1, '0');
    text[day] = static_cast<char>('0' + state);
    setChallengeState(text);
}

void ChallengeConfigMgr::setChallengeState(const std::string& state) {
    if (state == challengeState) return;
    challengeState = state;
    store()->setStringForKey("mChallengeState", challengeState);
}

// A day in state 1 is still open, which lets the calendar select a fresh win before it is booked
// as shown.
bool ChallengeConfigMgr::isOpenDay(int date) const {
    return getConfig(date) && getChallengeState(date) != 2;
}

void ChallengeConfigMgr::setChallengeYDay(int day) {
    if (day == challengeYDay) return;
    challengeYDay = day;
    store()->setIntegerForKey("mChallengeYDay", day);
}

// The selected day survives a restart, unlike curChallengeDate, which is kept in memory and starts
// as a copy of it. setCurChallengeState writes to this day.
void ChallengeConfigMgr::setCurDate(int date) {
    if (date == curDate) return;
    curDate = date;
    store()->setIntegerForKey("mCurDate", date);
}

// Copies the table entry's fields into the caller's struct, which is left untouched when the date
// has no entry.
bool challenge_day_of(int yyyymmdd, ChallengeDay& day) {
    const ChallengeConfig* entry = ChallengeConfigMgr::getInstance(false)->getConfig(yyyymmdd);
    if (!entry) return false;
    day.id = entry->id;
    day.bg = entry->bg;
    day.logic = entry->logic;
    day.bubbles = entry->bubbles;
    return true;
}
