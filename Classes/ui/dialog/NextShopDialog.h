#pragma once

#include <array>
#include <map>
#include <string>

#include "ui/dialog/BoosterPackDialog.h"

// The booster shop of a start-booster slot: packs of 5 and 3 of one start booster for gold, or one
// for a rewarded ad. It adds nothing itself: it posts the booster's "noti_prop_*_add" with the
// count and the dialog that opened it adds the boosters to its slot.
class NextShopDialog : public BoosterPackDialog {
public:
    static NextShopDialog* create(int propId);
    NextShopDialog();

    void onInitListners() override;
    void onExitView() override;

    void updateView() override;
    void onBtnBuyClicked(eng::ui::Widget* button);
    void onBtnFreeClicked(eng::ui::Widget* button);
    void onBtnCloseClicked();

    // The pack sizes of the cards "root/item_0" to "root/item_2" and the price of each card:
    // av3, av2 and the ad (0).
    static constexpr std::array<int, 3> kPackSizes{5, 3, 1};
    int getCardPrice(int card) const { return card >= 0 && card < 3 ? prices_[card] : 0; }
    // "-N%" of a pack's price against its single-unit value; "-0%" when the table has no unit price.
    static std::string discountText(int price, int fullPrice);

private:
    void onBuy(eng::ui::Widget* button) override { onBtnBuyClicked(button); }
    void onFree(eng::ui::Widget* button) override { onBtnFreeClicked(button); }
    void onTopInfoChanged(eng::Ref*);
    void refreshBuyButtons();
    const char* addNotificationOf() const;

    std::array<int, 3> prices_{0, 0, 0};
    std::map<int, std::string> tipKeys_;
};
