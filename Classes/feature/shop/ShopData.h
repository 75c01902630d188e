#pragma once

#include <string>
#include <vector>

#include "feature/reward/PropRewardInfo.h"

// One product of the shop, as "db/Shop.json" lists it; the same record carries a purchase result
// from the store (product id, token and title). After the catalogue has loaded, the two limits
// hold the purchases still allowed, not the configured ones.
struct ShopData {
    int ID = 0;                          // tags the product's buy button
    std::string name;                    // text key of the title
    std::string icon;                    // "res/dialog/shop/img/%s.png"
    std::string skuid = "null";          // the store's product id; key of the saved counters
    std::string purchaseToken = "null";  // purchase results only
    std::string priceText;               // the buy button's label
    int discount = 0;                    // per cent on the sale badge
    int switchValue = 0;                 // the column "switch", kept as read
    float price = 0.f;                   // list price in dollars
    int itemType = 0;                    // kept as read
    int gold = 0;                        // coins the product grants
    int totallimit = 0;                  // purchases left in all; negative: unlimited
    int dailylimit = 0;                  // purchases left today; -1: unlimited; 0: not offered
    std::vector<PropRewardInfo> goods;   // granted after the coins
};
