/*
 * Works out the calendar's dates as plain integers, YYYYMM for months and YYYYMMDD for days, and
 * keeps no state of its own. The layout helpers turn a month's first weekday and a day number into
 * a cell position. The table-driven functions read the config manager: one lists the months that
 * get a page, the other walks the date-sorted entries to find the day to select.
 */
#include "feature/challenge/CalendarRules.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <map>

#include "feature/challenge/ChallengeConfigMgr.h"

namespace CalendarRules {

namespace {

constexpr int kMaxPages = 1200;  // a hundred years of pages: a broken table cannot build millions

bool isMonth(int yearMonth) {
    const int m = yearMonth % 100;
    return yearMonth > 0 && m >= 1 && m <= 12;
}

}  // namespace

int daysInMonth(int year, int month) {
    switch (month) {
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2:
            return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
        default:
            return 31;
    }
}

// mktime fills in tm_wday from the other fields.
int weekdayOfFirst(int yearMonth) {
    std::tm tm{};
    tm.tm_year = yearMonth / 100 - 1900;
    tm.tm_mon = yearMonth % 100 - 1;
    tm.tm_mday = 1;
    tm.tm_hour = 12;  // midday: no daylight-saving change moves it to another day
    tm.tm_isdst = -1;
    std::mktime(&tm);
    return tm.tm_wday;
}

// Example: a month starting on Friday (5) puts day 10 in slot 14, so column 0, row 2: x 35, y 340
// - 2 * 58 = 224.
eng::Vec2 cellPosition(int weekday, int day) {
    const int slot = weekday + day - 1;
    return eng::Vec2(35.f + kCellWidth * static_cast<float>(slot % 7),
                     340.f - kCellHeight * static_cast<float>(slot / 7));
}

int nextMonth(int yearMonth) {
    return yearMonth % 100 >= 12 ? (yearMonth / 100 + 1) * 100 + 1 : yearMonth + 1;
}

int previousMonth(int yearMonth) {
    return yearMonth % 100 <= 1 ? (yearMonth / 100 - 1) * 100 + 12 : yearMonth - 1;
}

std::vector<int> monthsBetween(int first, int last) {
    std::vector<int> months;
    if (!isMonth(first) || !isMonth(last)) return months;
    for (int m = first; m <= last && static_cast<int>(months.size()) < kMaxPages; m = nextMonth(m))
        months.push_back(m);
    return months;
}

std::vector<int> pageMonths(const ChallengeConfigMgr& mgr, int today) {
    const std::map<int, ChallengeConfig> all = mgr.getAllConfigs();
    std::vector<int> months;
    // With an empty table the minimum is still 999999, whose month part 99 is rejected, so no page
    // results.
    for (int month : monthsBetween(mgr.getMinYearMonth(), std::min(today / 100, mgr.getMaxYearMonth()))) {
        // Month 202301 searches from 20230100, just below its first possible day.
        auto first = all.lower_bound(month * 100);
        if (first != all.end() && first->first / 100 == month) months.push_back(month);
    }
    return months;
}

int selectDate(const ChallengeConfigMgr& mgr, int selected, int today) {
    const std::map<int, ChallengeConfig> all = mgr.getAllConfigs();
    auto at = all.find(selected);
    if (at == all.end()) {
        // Steps back from the first entry after today, so the latest open day wins.
        for (auto it = all.upper_bound(today); it != all.begin();) {
            --it;
            if (mgr.isOpenDay(it->first)) return it->first;
        }
        return selected;
    }
    if (mgr.isOpenDay(selected)) return selected;
    const int month = selected / 100;
    int forward = 0;
    // Dates ascend, so once the first open day falls in a later month, no further one can lie in
    // the selected month.
    for (auto it = std::next(at); it != all.end() && it->first <= today; ++it) {
        if (!mgr.isOpenDay(it->first)) continue;
        if (it->first / 100 == month) return it->first;
        forward = it->first;
        break;
    }
    int backward = 0;
    for (auto it = at; it != all.begin();) {
        --it;
        if (!mgr.isOpenDay(it->first)) continue;
        if (it->first / 100 == month) return it->first;
        backward = it->first;
        break;
    }
    return forward ? forward : backward;
}

}  // namespace CalendarRules
