#pragma once

#include <ctime>

namespace eng_test {

// Local noon of a calendar date, so a day number never depends on the time zone.
inline std::time_t localNoon(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}  // namespace eng_test
