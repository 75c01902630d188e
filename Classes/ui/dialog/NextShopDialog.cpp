/*
 * Sells packs of one booster for gold and offers a single one for an ad. updateView fills the
 * cards from the PropConfig entry and leaves two things behind for the tap handlers: the prices in
 * prices_ and the pack size in each card's tag. A purchase reads both back, takes the gold,
 * announces the count by notification and closes. Whenever the top info changes, the gold buttons
 * are checked again against the wallet.
 */
#include "ui/dialog/NextShopDialog.h"

#include <cmath>

#include "data/GameData.h"
#include "data/ItemId.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/dialog/CCInt.h"
#include "ui/dialog/LevelDialogText.h"
#include "ui/game/PropConfig.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {

constexpr float kTipKerning = -1.f;

}  // namespace

NextShopDialog* NextShopDialog::create(int propId) {
    auto* dialog = new NextShopDialog();
    // The id is set before init, so the view is built for the right booster.
    dialog->setPropId(propId);
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

NextShopDialog::NextShopDialog()
    : BoosterPackDialog("NextShopDialog", "res/dialog/nextlevel/ui/NextShopDialog.csb", "root") {
    setUsedPlistVec({"res/dialog/nextlevel/plist/nextshop"});
    tipKeys_ = {{ITEM_PROP_SLOT, "item_tip_superlaunch"},
                {ITEM_PROP_ENERGY, "item_tip_energy"},
                {ITEM_PROP_LIGHT_BALL, "item_tip_lightball"}};
}

void NextShopDialog::onInitListners() {
    BoosterPackDialog::onInitListners();
    addNotiListner(callfuncO_selector(NextShopDialog::onTopInfoChanged), "game_update_top_info");
}

// The share is cut to a whole percent before it is subtracted: 800 against 1000 keeps 80 and gives
// "-20%", while 200 against 300 keeps 66 and gives "-34%". Equal prices give "-0%".
std::string NextShopDialog::discountText(int price, int fullPrice) {
    // Without a unit price there is nothing to compare with: the card reads minus zero.
    if (fullPrice <= 0) return "-0%";
    const int kept = static_cast<int>(price * 100.0 / fullPrice);
    return "-" + std::to_string(100 - kept) + "%";
}

void NextShopDialog::updateView() {
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    const PropInfo info = PropConfig::getInstance(false)->findInfo(propId_);
    // An id that differs from the one asked for means the table has no such booster; the layout
    // then stays as loaded and the prices stay 0.
    if (info.id != propId_) return;
    if (auto* icon = dynamic_cast<eng::Sprite*>(csb->getSubNode("root/ico")))
        if (eng::SpriteFrame* frame = get_sprite_frame("res/dialog/nextlevel/img/top_prop_%d.png", info.id))
            icon->setSpriteFrame(frame);
    auto tip = tipKeys_.find(propId_);
    if (tip != tipKeys_.end())
        if (auto* text = dynamic_cast<eng::ui::Text*>(csb->getSubNode("root/tip"))) {
            // Tighter than the font's own spacing, but never so tight that the words run together.
            if (text->getLabelRenderer()) text->getLabelRenderer()->setAdditionalKerning(kTipKerning);
            text->setString(getLocalString(tip->second.c_str()));
        }
    // The order is that of the cards, not of the table: the pack of 5 takes prices[2] and the pack
    // of 3 takes prices[1]. Both are prices for the whole pack, while prices[0] is for one unit.
    prices_ = {info.prices[2], info.prices[1], 0};
    for (int i = 0; i < 3; ++i) {
        eng::Node* card = getCard(i);
        if (!card) continue;
        const int size = kPackSizes[i];
        // The ad card is compared at its full unit value, so it reads "-0%" although its entry in
        // prices_ is 0.
        const int price = i == 2 ? size * info.prices[0] : prices_[i];
        const int full = size * info.prices[0];
        // onBtnBuyClicked learns the pack from this tag, so it must stay equal to the size in
        // kPackSizes.
        card->setTag(size);
        fillPackCard(this, card, size, full, discountText(price, full));
        if (auto* icon = dynamic_cast<eng::Sprite*>(csb->getSubNode("ico", card)))
            if (eng::SpriteFrame* frame =
                    get_sprite_frame("res/dialog/nextlevel/img/dpr_shop_prop_%d.png", propId_))
                icon->setSpriteFrame(frame);
        if (eng::Node* buy = csb->getSubNode("btn_buy", card)) buy->setTag(i == 2 ? kTagFree : kTagBuy);
    }
    // Comes last, since it shows the prices stored above.
    refreshBuyButtons();
}

// Updates the two gold cards and leaves the ad card alone. A price equal to the wallet still
// counts as affordable.
void NextShopDialog::refreshBuyButtons() {
    CsbNode* csb = getCsbNode();
    if (!csb || PropConfig::getInstance(false)->findInfo(propId_).id != propId_) return;
    // The wallet as saved now: the coin bar's shop may have added coins since this dialog opened.
    const int gold = GameData::getInstance(false)->getCurGold();
    for (int i = 0; i < 2; ++i) {
        eng::Node* card = getCard(i);
        showPrice(dynamic_cast<eng::ui::Widget*>(card ? card->getChildByName("btn_buy") : nullptr),
                  prices_[i], gold >= prices_[i]);
    }
}

void NextShopDialog::onTopInfoChanged(eng::Ref* object) {
    // One observer per name and view: the coin bar's own refresh runs from here.
    onUpdateTopInfo(object);
    refreshBuyButtons();
}

void NextShopDialog::onExitView() {
    BoosterPackDialog::onExitView();  // the base cancels the free card's ad, should it still play
}

void NextShopDialog::onBtnCloseClicked() {
    close();
}

// Names the notification that carries the bought count to the dialog with the slots. Null means
// the booster has no slot to add to.
const char* NextShopDialog::addNotificationOf() const {
    switch (propId_) {
        case ITEM_PROP_SLOT:
            return "noti_prop_slot_add";
        case ITEM_PROP_ENERGY:
            return "noti_prop_energy_add";
        case ITEM_PROP_LIGHT_BALL:
            return "noti_prop_lightball_add";
        default:
            return nullptr;
    }
}

void NextShopDialog::onBtnBuyClicked(eng::ui::Widget* button) {
    eng::Node* card = button->getParent();
    const int size = card ? card->getTag() : 0;
    // The tag picks the price: 5 gives card 0 and 3 gives card 1. Any other size, such as the ad
    // card's 1 or the 0 of a button without a card, buys nothing.
    const int index = size == kPackSizes[0] ? 0 : size == kPackSizes[1] ? 1 : -1;
    if (index < 0) return;
    const int price = prices_[index];
    GameData* data = GameData::getInstance(false);
    // The button is enabled only when affordable, but the wallet may have changed behind it.
    if (data->getCurGold() < price) {
        refreshBuyButtons();
        return;
    }
    // The gold is taken before the post, so observers that read the wallet see the new amount.
    data->setCurGold(data->getCurGold() - price);
    postNoti("game_update_top_info");
    // Keeps a second tap from buying the pack again while the dialog is closing.
    button->setTouchEnabled(false);
    if (const char* name = addNotificationOf()) {
        postCountNotification(name, size);
        const char* event = propId_ == ITEM_PROP_SLOT     ? "start_buy_superring"
                            : propId_ == ITEM_PROP_ENERGY ? "start_buy_energy"
                                                          : "start_buy_lightning";
        UtilsDelegate::getInstance()->logEventNameII(event, "now_level", levelId_, "number", size);
    }
    // The name joins booster and size, such as "next_shop_106_5", and serves both the shop event
    // and the source of the coin cost.
    const std::string name = "next_shop_" + std::to_string(propId_) + "_" + std::to_string(size);
    UtilsDelegate::getInstance()->logEventNameII(name, "in_level", levelId_, "value", levelId_);
    logEventCostCoinSource(1, price, name, -1);
    close();
}

void NextShopDialog::onBtnFreeClicked(eng::ui::Widget* button) {
    const char* reason = propId_ == ITEM_PROP_SLOT         ? "start_superring"
                         : propId_ == ITEM_PROP_ENERGY     ? "start_energy"
                         : propId_ == ITEM_PROP_LIGHT_BALL ? "start_lightning"
                                                           : "";
    const char* notification = addNotificationOf();
    // The ad path announces its booster under the same notification name as a purchase, so the
    // opening dialog handles both alike.
    takeFreeByAd(button, reason, notification ? notification : "");
}
