#pragma once

#include <vector>

#include "feature/reward/PropRewardInfo.h"

// One star chest of "db/StarBonus.json": its id (1, 2, 3 ... in file order), the stars it needs
// by itself (not a running total) and what it holds.
struct StarBoxData {
    int id = 0;
    int star = 0;
    std::vector<PropRewardInfo> items;
};

// Where the player stands on the chain of chests, from the stars counted so far.
struct StarBoxProgress {
    int counted = 0;    // stars counted
    int available = 0;  // counted less the stars spent on opened chests
    int last = 0;       // id of the last opened chest
    int full = 0;       // chests the counted stars fill, opened or not
    int current = 0;    // the chest shown (0: every chest is passed)
    int progress = 0;   // stars inside the current chest
    int need = 0;       // the current chest's stars (0 when every chest is passed)
    int earnable = 0;   // full chests not opened yet
};
