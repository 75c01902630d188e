#pragma once

// The ids of everything that can be granted; every grant or cost goes through
// GameData::addItemCount, which ignores any other id.
enum ItemId : int {
    ITEM_GOLD = 1,
    ITEM_LIFE = 2,
    ITEM_PROP_LASER = 101,
    ITEM_PROP_LIGHTING = 102,
    ITEM_PROP_CLEAR_COLOR = 103,
    ITEM_PROP_BOMB = 104,
    ITEM_PROP_BACK = 105,
    ITEM_PROP_SLOT = 106,  // level-start boosters
    ITEM_PROP_ENERGY = 107,
    ITEM_PROP_LIGHT_BALL = 108,
    ITEM_LASER_TRIAL_END = 1001,  // end times of the free trials, seconds since 1970
    ITEM_LIGHTING_TRIAL_END = 1002,
};
