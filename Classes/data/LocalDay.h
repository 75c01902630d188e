#pragma once

#include <ctime>
#include <functional>

// The local calendar day as one number, by which every once-a-day rule compares days (equality
// and order only), and the clock the game data reads "now" from.
//
// The number counts local days since 1 January 1900, so consecutive days always differ by one.
// Between 1901 and 2099 it equals the game's older formula
//   day of year + (years since 1900 mod 4) * 365 + (years since 1900 div 4) * 1461
// in every year that is not a leap year, so day numbers saved by older builds compare as before;
// in leap years it is one lower, which removes the older formula's shared number for 31 December
// and 1 January and its skipped number one year later.
int localDayNumber();                  // today, by the game clock
int localDayNumber(std::time_t when);  // the local day of a moment

// Seconds since 1970 by the game clock (the system clock unless a test installed another).
std::time_t gameNow();
// Tests install a stepped clock here; an empty function restores the system clock.
void setGameClock(std::function<std::time_t()> clock);
