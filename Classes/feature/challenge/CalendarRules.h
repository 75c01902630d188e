#pragma once

#include <vector>

#include "engine/base/Geometry.h"

class ChallengeConfigMgr;

// The arithmetic of the challenge calendar: month lengths, where a day's cell sits on its month's
// page, the months that get a page, and which day the calendar selects.
namespace CalendarRules {

constexpr float kCellWidth = 83.f;
constexpr float kCellHeight = 58.f;

int daysInMonth(int year, int month);  // Gregorian
int weekdayOfFirst(int yearMonth);     // 0 Sunday .. 6 Saturday, of the month's first day (YYYYMM)
// The cell centre of day `day` on its month's page: Sunday is the first column, rows run down.
eng::Vec2 cellPosition(int weekdayOfFirst, int day);
int nextMonth(int yearMonth);
int previousMonth(int yearMonth);
// Every month from `first` to `last` (YYYYMM, both included); empty when first lies after last or
// is not a month.
std::vector<int> monthsBetween(int first, int last);
// The months the calendar gives a page: from the table's first month up to today's, each that
// holds at least one entry; so a table that ended before today stops at its last month.
std::vector<int> pageMonths(const ChallengeConfigMgr& mgr, int today);

// The day to select when the calendar shows `selected` (0: none) on `today`: an open day (an
// entry not yet shown won) stays; a finished one moves to the next open day up to today, or to the
// previous one, preferring either that lies in the same month; a day without an entry moves to the
// latest open day up to today. 0 when a finished day has no open day left.
int selectDate(const ChallengeConfigMgr& mgr, int selected, int today);

}  // namespace CalendarRules
