/*
 * Sells packs of one booster for gold, or gives a single one for an ad. updateView() takes the
 * prices from the booster table and tags each tier with its pack size; onBuy() turns that tag back
 * into a price, and onFree() hands the ad to the base dialog. Both pass on the name from
 * notificationName(), to which the booster bar listens. They share bought_, which lets a dialog
 * give out one purchase.
 */
#include "ui/game/PropDialog.h"

#include <algorithm>
#include <cstdio>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/dialog/CCInt.h"
#include "ui/dialog/LevelDialogText.h"
#include "ui/game/PropConfig.h"
#include "utils/Global_Func.h"

namespace {

// The ad tier is the last of the four. The loop in onBuy() stops before it, because its pack size
// is 1 just like that of tier 2.
constexpr int kFreeTier = 3;

// What is left to be had for an ad, counted apart for each of the four boosters; another id gives
// 0, which hides the free tier.
int freeCountOf(int propId) {
    GameData* data = GameData::getInstance(false);
    switch (propId) {
        case PropId::kBomb:
            return data->getFreePropBombCount();
        case PropId::kLightning:
            return data->getFreePropLightingCount();
        case PropId::kClearColor:
            return data->getFreePropClearColorCount();
        case PropId::kLaser:
            return data->getFreePropLaserCount();
        default:
            return 0;
    }
}

void setFreeCountOf(int propId, int count) {
    GameData* data = GameData::getInstance(false);
    switch (propId) {
        case PropId::kBomb:
            data->setFreePropBombCount(count);
            break;
        case PropId::kLightning:
            data->setFreePropLightingCount(count);
            break;
        case PropId::kClearColor:
            data->setFreePropClearColorCount(count);
            break;
        case PropId::kLaser:
            data->setFreePropLaserCount(count);
            break;
        default:
            break;
    }
}

}  // namespace

PropDialog* PropDialog::create(int propId) {
    // The id is set before init(), since onInitView() reads propId_.
    auto* dialog = new PropDialog();
    dialog->setPropId(propId);
    return eng::autoreleaseOrDelete(dialog, dialog->init());
}

PropDialog::PropDialog() : BoosterPackDialog("PropDialog", "res/dialog/prop/ui/PropDialog.csb", "_root") {
    setExistStatusBar(true);
    setUsedPlistVec({"res/dialog/nextlevel/plist/next", "res/dialog/nextlevel/plist/nextshop",
                     "res/game/plist/dialog_prop"});
    gold_ = GameData::getInstance(false)->getCurGold();
}

void PropDialog::onInitView() {
    // Read before the base call, so that the count is in place for any updateView() that call
    // leads to.
    freePropCount_ = freeCountOf(propId_);
    BoosterPackDialog::onInitView();
}

void PropDialog::onInitListners() {
    BoosterPackDialog::onInitListners();
}

// The kept percentage is cut to a whole number before the subtraction: 250 gold for 3 at 100 each
// keeps 83.3, cut to 83, and gives "-17%". A single booster at its own price gives "-0%".
std::string PropDialog::discountText(int price, int size, int unitPrice) {
    const float full = static_cast<float>(size) * static_cast<float>(unitPrice);
    // Without a positive unit price there is nothing to compare with (and no division by zero).
    if (!(full > 0.f)) return "-0%";
    const float kept = static_cast<float>(price) * 100.f / full;
    return "-" + std::to_string(100 - static_cast<int>(kept)) + "%";
}

bool PropDialog::isCoinLevel() const {
    const LevelData* level = GameData::getInstance(false)->getLevelData();
    return level && level->targetType == LEVEL_TARGET_COINS;
}

void PropDialog::updateView() {
    if (!getCsbNode()) return;
    const PropInfo info = PropConfig::getInstance(false)->findInfo(propId_);
    if (info.id != propId_) return;  // no record: the layout's own tiers stay
    const int unit = info.prices[0];
    // The table lists its prices from one booster upwards while the tiers run from the largest
    // pack down: 100, 250, 400 become 400, 250, 100 for packs of 5, 3 and 1.
    prices_ = {info.prices[2], info.prices[1], info.prices[0], 0};
    for (int i = 0; i < 4; ++i) {
        eng::Node* tier = getCard(i);
        if (!tier) continue;
        const int size = PACK_SIZES[i];
        const int price = prices_[i];
        tier->setTag(size);
        fillPackCard(this, tier, size, size * unit, discountText(price, size, unit));
        if (auto* icon = dynamic_cast<eng::Sprite*>(tier->getChildByName("ico")))
            if (eng::SpriteFrame* frame =
                    get_sprite_frame("res/dialog/prop/img/%s_%d.png", info.icon.c_str(), PACK_ICON_INDEX[i]))
                icon->setSpriteFrame(frame);
        auto* buy = dynamic_cast<eng::ui::Widget*>(tier->getChildByName("btn_buy"));
        if (!buy) continue;
        if (i == kFreeTier) {
            buy->setTag(kTagFree);
            buy->setEnabled(freePropCount_ > 0);
            tier->setVisible(freePropCount_ > 0);
            setDigitText(this, buy, "retain", "res/dialog/prop/img/label_fnt/",
                         std::to_string(freePropCount_), -2.f);
            continue;
        }
        buy->setTag(kTagBuy);
        // A tier the table prices at nothing is never handed out for free.
        showPrice(buy, price, price > 0 && gold_ >= price);
    }
}

void PropDialog::onExitView() {
    BoosterPackDialog::onExitView();  // the base cancels the free tier's ad, should it still play
}

// An empty name marks an id that this dialog can't sell; onBuy() and onFree() test for it before
// anything is paid or played.
std::string PropDialog::notificationName() const {
    switch (propId_) {
        case PropId::kBomb:
            return "noti_prop_bomb_add";
        case PropId::kLightning:
            return "noti_prop_lighting_add";
        case PropId::kClearColor:
            return "noti_prop_clear_color_add";
        case PropId::kLaser:
            return "noti_prop_laser_add";
        default:
            return "";
    }
}

std::string PropDialog::analyticsWord() const {
    switch (propId_) {
        case PropId::kBomb:
            return "holylight";
        case PropId::kLightning:
            return "thunder";
        case PropId::kClearColor:
            return "darkball";
        case PropId::kLaser:
            return "beam";
        default:
            return "";
    }
}

void PropDialog::onBuy(eng::ui::Widget* button) {
    eng::Node* tier = button->getParent();
    const int size = tier ? tier->getTag() : 0;
    int index = -1;
    // Finds the gold tier by its size: tag 3 gives index 1. Size 0, from a missing parent, matches
    // none and ends the call.
    for (int i = 0; i < kFreeTier; ++i)
        if (PACK_SIZES[i] == size) index = i;
    if (bought_ || index < 0 || notificationName().empty()) return;
    const int price = prices_[index];
    GameData* data = GameData::getInstance(false);
    // The buttons were enabled against the gold at opening; the wallet may have changed since.
    if (price <= 0 || data->getCurGold() < price) {
        eng::log("PropDialog: a pack of %d for %d gold refused with %d gold", size, price,
                 data->getCurGold());
        button->setEnabled(false);
        return;
    }
    // Set before the gold is taken and the pack is announced, so a second press during those calls
    // is refused.
    bought_ = true;
    data->setCurGold(data->getCurGold() - price);
    button->setTouchEnabled(false);
    postCountNotification(notificationName().c_str(), size);
    UtilsDelegate::getInstance()->logEventNameII("item_buy_" + analyticsWord(), "now_level", levelId_,
                                                 "number", size);
    // Booster 104 in a pack of 5 is logged as "level_buy_104_5", on a coin level as
    // "challenge_buy_104_5".
    const char* format = isCoinLevel() ? "challenge_buy_%d_%d" : "level_buy_%d_%d";
    char label[64];
    std::snprintf(label, sizeof label, format, propId_, size);
    const LevelData* level = data->getLevelData();
    logEventCostCoinSource(1, price, label, level ? level->id : levelId_);
    close();
}

void PropDialog::onFree(eng::ui::Widget* button) {
    if (bought_ || freePropCount_ <= 0 || notificationName().empty()) return;
    takeFreeByAd(button, "item_" + analyticsWord(), notificationName(), [this] {
        // Checked again, because a pack may have been bought between the press and this call. The
        // stored count is read afresh below for the same reason.
        if (bought_) return false;
        bought_ = true;
        freePropCount_ = std::max(0, freeCountOf(propId_) - 1);
        setFreeCountOf(propId_, freePropCount_);
        return true;
    });
}
