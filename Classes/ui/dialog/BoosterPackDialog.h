#pragma once

#include <functional>
#include <string>

#include "ui/base/BaseEarnDialog.h"

// What the two booster shops have in common: packs of one booster for gold and one for a rewarded
// ad, in cards under the gold bar and the title "label_shop_title". Neither adds boosters itself:
// a purchase posts the booster's add notification with the count and the opener adds them.
class BoosterPackDialog : public BaseEarnDialog {
public:
    void setPropId(int propId) { propId_ = propId; }
    int getPropId() const { return propId_; }

    void onInitView() override;                           // the gold bar, the cards (updateView), the title
    void onBtnClicked(eng::ui::Widget* button) override;  // 10002 buys, 10003 takes the ad's, 10001 closes
    void onAddBtnClicked(eng::Ref* sender) override;      // "shop_open_item", then the shop
    virtual void updateView() = 0;

    static constexpr int kTagBuy = 10002;
    static constexpr int kTagFree = 10003;

protected:
    // `root` is the path of the layout node the cards and the title hang from.
    BoosterPackDialog(const char* className, const char* layoutPath, const char* root);

    virtual void onBuy(eng::ui::Widget* button) = 0;
    virtual void onFree(eng::ui::Widget* button) = 0;

    eng::Node* getCard(int index) const;  // "<root>/item_<index>"
    // A gold card's button: usable only when affordable, its price in the gold or the grey digits.
    void showPrice(eng::ui::Widget* buy, int price, bool affordable);
    // The ad card's rewarded ad with the placement `reason`: the button rests while the ad plays; a
    // watched ad runs `granted` (false: nothing more), then posts one booster under `notification`
    // (none when empty), reports the reward "item_<id>" and closes; an ad that did not pay gives
    // the button back.
    void takeFreeByAd(eng::ui::Widget* button, const std::string& reason, const std::string& notification,
                      std::function<bool()> granted = {});

    int propId_ = 0;
    int levelId_ = 0;  // the level being played when the shop opened, for the analytics

private:
    std::string root_;
};
