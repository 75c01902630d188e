/*
 * Holds the shared flow of the booster shops, while the subclasses supply the cards (updateView)
 * and the two purchases (onBuy, onFree). onInitView sets up the base dialog, lets the subclass
 * fill its cards and then binds the title picture. Clicks are routed by tag, and other tags go on
 * to the base class. Subclasses call showPrice for a gold card and takeFreeByAd for the ad card.
 */
#include "ui/dialog/BoosterPackDialog.h"

#include "data/GameData.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/CCInt.h"
#include "ui/dialog/LevelDialogText.h"

namespace {
constexpr const char* kGoldFont = "res/dialog/prop/img/fnt_gold/";
constexpr const char* kGoldGreyFont = "res/dialog/prop/img/fnt_gold_gray/";
}  // namespace

BoosterPackDialog::BoosterPackDialog(const char* className, const char* layoutPath, const char* root)
    : root_(root) {
    setClassName(className);
    csbPath = layoutPath;
    setDialogType(GAME_DIALOG_PROP);
    // Read once here, so the value stays that of the opening moment even if the current level
    // changes later.
    levelId_ = GameData::getInstance(false)->getCurLevelId();
}

void BoosterPackDialog::onInitView() {
    BaseEarnDialog::onInitView();
    updateView();
    clearLanNodeInfo();
    if (CsbNode* csb = getCsbNode())
        lanSpriteMap["label_shop_title"] = dynamic_cast<eng::Sprite*>(csb->getSubNode(root_ + "/title"));
    onChangeLanguage(nullptr);
}

// With the root "root", index 2 looks up "root/item_2". The result is null when the layout or the
// card is missing, so callers must check it.
eng::Node* BoosterPackDialog::getCard(int index) const {
    CsbNode* csb = getCsbNode();
    return csb ? csb->getSubNode(root_ + "/item_" + std::to_string(index)) : nullptr;
}

void BoosterPackDialog::onBtnClicked(eng::ui::Widget* button) {
    if (!button) return;
    switch (button->getTag()) {
        case kTagBuy:
            onBuy(button);
            break;
        case kTagFree:
            onFree(button);
            break;
        default:
            BaseEarnDialog::onBtnClicked(button);  // 10001 closes
            break;
    }
}

void BoosterPackDialog::onAddBtnClicked(eng::Ref* sender) {
    UtilsDelegate::getInstance()->logEventName("shop_open_item");
    BaseEarnDialog::onAddBtnClicked(sender);
}

// A price out of reach is still shown, in the grey digits, but its button is disabled.
void BoosterPackDialog::showPrice(eng::ui::Widget* buy, int price, bool affordable) {
    if (!buy) return;
    buy->setEnabled(affordable);
    setDigitText(this, buy, "sale", affordable ? kGoldFont : kGoldGreyFont, std::to_string(price), -2.f);
}

void BoosterPackDialog::takeFreeByAd(eng::ui::Widget* button, const std::string& reason,
                                     const std::string& notification, std::function<bool()> granted) {
    // Touch goes off before the ad is requested, so a second tap cannot ask for another one. Only
    // the step for an unpaid ad turns it on again.
    button->setTouchEnabled(false);
    showRewardedAd(
        this, reason,
        [this, notification, granted = std::move(granted)] {
            // A false result ends here, before the post, the report and the close. An empty
            // `granted` counts as consent.
            if (granted && !granted()) return;
            // The booster is posted before the dialog closes. The id is read only now, so with
            // propId_ 3 the report says "item_3".
            if (!notification.empty()) postCountNotification(notification.c_str(), 1);
            UtilsDelegate::getInstance()->logEventAdsReward("item_" + std::to_string(propId_), 1.0);
            close();
        },
        [button] { button->setTouchEnabled(true); });
}
