/*
 * Turns a moment into a local calendar day number, reading the present from a replaceable clock.
 */
#include "data/LocalDay.h"

namespace {

std::function<std::time_t()>& clockFn() {
    static std::function<std::time_t()> fn;
    return fn;
}

// Days from 1970-01-01 to a proleptic Gregorian date.
long daysFromCivil(long y, unsigned m, unsigned d) {
    // Years start in March here, so a leap day comes last and shifts no other month.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468
    // = 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

}  // namespace

std::time_t gameNow() {
    auto& fn = clockFn();
    return fn ? fn() : std::time(nullptr);
}

void setGameClock(std::function<std::time_t()> clock) {
    clockFn() = std::move(clock);
}

int localDayNumber(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    static const long k1900 = daysFromCivil(1900, 1, 1);
    long days = daysFromCivil(local.tm_year + 1900L, static_cast<unsigned>(local.tm_mon + 1),
                              static_cast<unsigned>(local.tm_mday));
    return static_cast<int>(days - k1900);
}

int localDayNumber() {
    return localDayNumber(gameNow());
}
