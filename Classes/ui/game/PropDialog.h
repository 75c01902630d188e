#pragma once

#include <array>
#include <string>

#include "ui/dialog/BoosterPackDialog.h"

// The buy dialog of an in-level booster with none left: packs of 5, 3 and 1 for gold, and one free
// booster for a rewarded ad, once per booster and level. It adds nothing itself: it posts the
// booster's "noti_prop_*_add" with the count, and the booster bar adds and selects the boosters.
class PropDialog : public BoosterPackDialog {
public:
    static PropDialog* create(int propId);
    PropDialog();

    void onInitView() override;
    void onInitListners() override;
    void onExitView() override;

    int getFreePropCount() const { return freePropCount_; }
    void updateView() override;

    // The tiers "_root/item_0" to "_root/item_3": their pack sizes, pack pictures (index into
    // "res/dialog/prop/img/<icon>_<index>.png") and the price each reads from the booster table
    // (-1: the ad tier, free).
    static constexpr std::array<int, 4> PACK_SIZES{5, 3, 1, 1};
    static constexpr std::array<int, 4> PACK_ICON_INDEX{1, 2, 3, 3};
    int getTierPrice(int tier) const { return tier >= 0 && tier < 4 ? prices_[tier] : 0; }
    // "-N%" of a pack of `size` at `price` against `size` boosters at the unit price; "-0%" when
    // the table gives no positive unit price.
    static std::string discountText(int price, int size, int unitPrice);

private:
    void onBuy(eng::ui::Widget* button) override;
    void onFree(eng::ui::Widget* button) override;
    std::string notificationName() const;  // "noti_prop_bomb_add" ...; empty for another id
    std::string analyticsWord() const;     // "holylight" ...
    bool isCoinLevel() const;

    int gold_ = 0;
    int freePropCount_ = 0;
    bool bought_ = false;  // one purchase per dialog: the other tiers are dead once one is taken
    std::array<int, 4> prices_{0, 0, 0, 0};
};
