#pragma once

#include <string>

// What the level files' manager needs of two feature tables. Each function is defined beside the
// table it reads (the daily challenge's calendar, the star chests), so the manager, at the bottom
// of the module, includes no feature.

// The daily challenge's entry of a date.
struct ChallengeDay {
    int id = 0;  // the challenge level file's number
    std::string bg;
    int logic = 0;
    int bubbles = 0;
};

// The calendar's entry of the date (YYYYMMDD) into `day`; false when the date has none.
bool challenge_day_of(int yyyymmdd, ChallengeDay& day);

// Reads the star-chest table again, as the level files' manager does when it starts.
void init_star_chest_table();
