/*
 * Fills a scrolling list with the free-coins row and the products still on offer, and turns a tap
 * into a purchase or a rewarded ad. onInitView finds the layout's nodes, onEnterView has
 * updateView build the rows, and taps go through onBtnClicked to onItemClicked. A paid product
 * comes back from the catalogue through playExitAnim, and a watched ad calls it too, so both end
 * in finishExit, which shows the rewards and closes. Each tap blocks the touches, so a path that
 * keeps the shop open has to release them.
 */
#include "feature/shop/ShopDialog.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "feature/reward/RewardDialog.h"
#include "feature/shop/EarnGoldUI.h"
#include "feature/shop/ShopConfigMgr.h"
#include "sdk/AdsDelegate.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {

// Seconds between the starts of two neighbouring rows, both coming in and leaving.
constexpr float kItemStagger = 0.05f;
constexpr const char* kTickKey = "ShopDialog::countdown";
constexpr const char* kBuyPicture = "res/dialog/shop/img/but_buy.png";
constexpr const char* kBuyGreyPicture = "res/dialog/shop/img/but_buy_grey.png";

// The format must take exactly one int; text past 63 characters is cut.
std::string printed(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// A node that is not a sprite, or a picture that is not found, leaves the layout as it is.
void setPicture(eng::Node* node, const std::string& name) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    eng::SpriteFrame* frame = get_sprite_frame("%s", name.c_str());
    if (sprite && frame) sprite->setSpriteFrame(frame);
}

}  // namespace

ShopDialog* ShopDialog::create() {
    return eng::createAutoreleased<ShopDialog>();
}

ShopDialog::ShopDialog() {
    // ShopConfigMgr asks for the dialog under this name, to release its touches and to hand it the
    // rewards.
    setClassName("ShopDialog");
    csbPath = "res/dialog/shop/ui/ShopDialog.csb";
    setDialogType(GAME_DIALOG_SHOP);
    setPopAnim(false);
    setMaskOpacity(200);
    setUsedPlistVec({"res/common/plist/shop", "res/dialog/stars/plist/reward"});
}

void ShopDialog::onInitView() {
    BaseDialog::onInitView();
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    const eng::Size win = GameHub::get()->getWinSize();
    if (eng::Node* top = csb->getSubNode("top")) top->setPosition(0.f, win.height / 2.f);
    list_ = dynamic_cast<eng::ui::ListView*>(csb->getSubNode("list"));
    if (list_) {
        // The list starts 120 below the top edge and fills the rest: a window 1280 high gives y
        // 520, counted from the middle, and a height of 1160.
        list_->setPosition(0.f, win.height / 2.f - 120.f);
        list_->setContentSize(eng::Size(win.width, win.height - 120.f));
        list_->setScrollBarEnabled(false);
        list_->setGravity(eng::ui::ListView::Gravity::CENTER_HORIZONTAL);
    }
    forbidTouch(true);
    goldText_ = convertToSpriteText(csb->getSubNode("top/anim/gtxt"), "res/dialog/shop/img/top/",
                                    printed("%d", getGameData()->getCurGold()), -1.f);
    if (auto* title = dynamic_cast<eng::ui::Text*>(csb->getSubNode("top/anim/title")))
        lanTextMap["dsh_ti_shop"] = title;
}

void ShopDialog::onChangeLanguage(eng::Ref* object) {
    BaseDialog::onChangeLanguage(object);
    // The tip is not in lanTextMap because its text carries a "%d" for the amount. It is filled in
    // by search and replace, so a text from a table never serves as a printf format.
    if (freeCoinsItem_) {
        if (auto* tip = dynamic_cast<eng::ui::Text*>(freeCoinsItem_->getSubNode("item/tip"))) {
            std::string text = getLocalString("shop_freecoins");
            const size_t at = text.find("%d");
            if (at != std::string::npos) text.replace(at, 2, std::to_string(kFreeCoinsAmount));
            tip->setString(text);
        }
    }
}

void ShopDialog::onEnterView() {
    const eng::Size win = GameHub::get()->getWinSize();
    if (list_) list_->setContentSize(eng::Size(win.width, list_->getPositionY() + win.height / 2.f));
    AdsDelegate* ads = AdsDelegate::getInstance();
    if (ads->isBannerAdsLoaded()) ads->showBannerAds(false);
    ShopConfigMgr::getInstance()->setAutoShopDialogLv(getGameData()->getBestNewLevelId() - 1);
    CsbNode* csb = getCsbNode();
    // Touches come back on the animation's finish event, or at once when the layout has no join;
    // without the second case the shop would not answer a tap.
    if (csb && csb->existAnim("join"))
        csb->play("join", false, [this](const std::string& event) {
            if (event == "finish") forbidTouch(false);
        });
    else
        forbidTouch(false);
    updateView();
}

void ShopDialog::onExitView() {
    AdsDelegate* ads = AdsDelegate::getInstance();
    if (ads->isBannerAdsLoaded()) ads->showBannerAds(true);
    BaseDialog::onExitView();
}

void ShopDialog::updateView() {
    if (!list_) return;
    // The pointers into the old rows are dropped and the tick is stopped before removeAllItems,
    // which may free those rows while the tick would still write to countdown_.
    itemDelay_ = 0.f;
    itemNodes_.clear();
    freeCoinsItem_ = nullptr;
    usesLabel_ = countdown_ = nullptr;
    watchLabel_ = nullptr;
    watchButton_ = nullptr;
    unschedule(kTickKey);
    list_->removeAllItems();
    auto* spacer = eng::ui::Widget::create();
    spacer->ignoreContentAdaptWithSize(false);
    spacer->setContentSize(eng::Size(696.f, 1.f));
    list_->pushBackCustomItem(spacer);
    // Comes before the uses are read, so that a new day brings the row back.
    EarnGoldUI::refreshDay();
    GameData* data = getGameData();
    if (data->getBestNewLevelId() >= EarnGoldUI::kFromLevel && data->getAdsGoldRetainTimes() >= 1)
        addFreeCoinsItem();
    // A positive number is what is left today and -1 is unlimited, so 0 alone hides a product.
    for (ShopData* product : ShopConfigMgr::getInstance()->getShopDatas())
        if (product->dailylimit != 0) addProductItem(*product);
    // Runs last, because the rows have just put their titles into lanTextMap and still need their
    // words.
    onChangeLanguage(nullptr);
}

// Wraps a layout in a plain widget whose content size tells the list how much room the row takes.
// Each row starts later than the one before: 0.05 s for the first, 0.10 for the second. When the
// layout does not load the result is null and the list is unchanged.
CsbNode* ShopDialog::newItem(const std::string& layout) {
    CsbNode* node = CsbNode::create(layout, true);
    if (!node) return nullptr;
    node->setName("csb");
    node->setVisible(false);
    node->clickCallback = [this](eng::ui::Widget* button) { onBtnClicked(button); };
    itemDelay_ += kItemStagger;
    node->runAction(eng::Sequence::create(eng::DelayTime::create(itemDelay_), eng::CallFunc::create([node] {
                                              node->setVisible(true);
                                              node->play("join", false);
                                          }),
                                          nullptr));
    eng::Size size(696.f, 200.f);
    if (eng::Node* item = node->getSubNode("item")) size = item->getContentSize();
    auto* holder = eng::ui::Widget::create();
    holder->ignoreContentAdaptWithSize(false);
    holder->setContentSize(size);
    node->setPosition(size.width / 2.f, size.height / 2.f);
    holder->addChild(node);
    list_->pushBackCustomItem(holder);
    // Kept in list order, top first: playExitAnim counts on index 0 being the row that leaves
    // last.
    itemNodes_.push_back(node);
    return node;
}

void ShopDialog::addFreeCoinsItem() {
    CsbNode* item = newItem("res/dialog/shop/ui/ItemA.csb");
    if (!item) return;
    freeCoinsItem_ = item;
    if (eng::Node* button = item->getSubNode("item/btn")) button->setTag(kFreeCoinsTag);
    watchButton_ = dynamic_cast<eng::ui::Button*>(item->getSubNode("item/btn"));
    if (auto* title = dynamic_cast<eng::ui::Text*>(item->getSubNode("item/title")))
        lanTextMap["dsh_la_freecoin"] = title;
    watchLabel_ = item->getSubNode("item/btn/txt");
    if (auto* watch = dynamic_cast<eng::ui::Text*>(watchLabel_)) lanTextMap["dsh_la_watch"] = watch;
    countdown_ = convertToSpriteText(item->getSubNode("item/btn/time"), "res/dialog/shop/img/time_number/",
                                     "00:00", -2.f);
    usesLabel_ =
        convertToSpriteText(item->getSubNode("item/btn/dot/txt"), "res/dialog/shop/img/fnt_hot/", "", -1.f);
    updateWatchState();
}

// Coins alone take the small row. With goods the row is large, and a discount of at least 1 picks
// the layout for a sale: goods and a discount of 50 give ItemBL with "50%" on it.
void ShopDialog::addProductItem(const ShopData& product) {
    const bool big = !product.goods.empty();
    const std::string layout = !big                    ? "res/dialog/shop/ui/ItemS.csb"
                               : product.discount >= 1 ? "res/dialog/shop/ui/ItemBL.csb"
                                                       : "res/dialog/shop/ui/ItemB.csb";
    CsbNode* item = newItem(layout);
    if (!item) return;
    // onItemClicked finds the product again by this tag, so an ID must differ from kCloseTag and
    // kFreeCoinsTag, which are tested first.
    if (eng::Node* button = item->getSubNode("item/btn")) button->setTag(product.ID);
    setPicture(item->getSubNode("item/ico"), "res/dialog/shop/img/" + product.icon + ".png");
    updatePriceText(dynamic_cast<eng::ui::Text*>(item->getSubNode("item/btn/txt")), product.priceText);
    if (!big) {
        convertToSpriteText(item->getSubNode("item/num"), "res/dialog/shop/img/coin_number2/",
                            printed("$*%d", product.gold), 0.f);
        return;
    }
    if (eng::Node* once = item->getSubNode("item/once")) once->setVisible(product.dailylimit >= 1);
    // A product without a name falls back on its ID: 3 uses the text key "shop_name_3".
    if (auto* title = dynamic_cast<eng::ui::Text*>(item->getSubNode("item/title")))
        lanTextMap[product.name.empty() ? "shop_name_" + std::to_string(product.ID) : product.name] = title;
    if (product.discount >= 1)
        convertToSpriteText(item->getSubNode("item/sale"), "res/dialog/shop/img/flag_number/",
                            printed("%d%%", product.discount), -1.f);
    convertToSpriteText(item->getSubNode("item/gold/txt"), "res/dialog/shop/img/coin_number1/",
                        printed("$*%d", product.gold), 0.f);
    if (eng::Node* props = item->getSubNode("item/props")) {
        const std::vector<eng::Node*> slots = props->getChildren();
        // The layout fixes the number of slots. Two goods fill the first two and hide the rest;
        // goods beyond the last slot are not drawn, though the catalogue still grants them.
        for (size_t k = 0; k < slots.size(); ++k) {
            const bool shown = k < product.goods.size();
            slots[k]->setVisible(shown);
            if (!shown) continue;
            setPicture(item->getSubNode("ico", slots[k]),
                       printed("res/dialog/shop/img/props/prop%d.png", product.goods[k].itemId));
            convertToSpriteText(item->getSubNode("txt", slots[k]), "res/dialog/shop/img/prop_number/",
                                printed("*%d", product.goods[k].count), 0.f);
        }
    }
}

// Switches the button between its two states: the watch text once the saved time has passed, the
// countdown on a grey button until then. countdownTick calls it again when the time runs out.
void ShopDialog::updateWatchState() {
    GameData* data = getGameData();
    if (!freeCoinsItem_ || data->getAdsGoldRetainTimes() < 1) return;
    if (usesLabel_) usesLabel_->setString(printed("%d", data->getAdsGoldRetainTimes()));
    // With a valid time of 1000 and a clock of 910, 90 seconds remain and the label reads "01:30".
    const long remaining = static_cast<long>(data->getAdsGoldValidTime()) - static_cast<long>(gameNow());
    if (remaining < 1) {
        if (watchLabel_) watchLabel_->setVisible(true);
        if (countdown_) countdown_->setVisible(false);
        cooling_ = false;
        if (watchButton_)
            watchButton_->loadTextures(kBuyPicture, kBuyPicture, kBuyPicture,
                                       eng::ui::Widget::TextureResType::PLIST);
        return;
    }
    if (watchLabel_) watchLabel_->setVisible(false);
    if (countdown_) countdown_->setVisible(true);
    cooling_ = true;
    // The tick is registered once; the direct call after it fills the label now instead of leaving
    // "00:00" until the first tick.
    if (!isScheduled(kTickKey)) schedule([this](float dt) { countdownTick(dt); }, 1.f / 60.f, kTickKey);
    countdownTick(0.f);
    if (watchButton_)
        watchButton_->loadTextures(kBuyGreyPicture, kBuyGreyPicture, kBuyGreyPicture,
                                   eng::ui::Widget::TextureResType::PLIST);
}

// Works from the clock and not from summed frame times, so seconds during which no frames ran
// count as well. At zero it stops itself and lets updateWatchState bring the button back.
void ShopDialog::countdownTick(float) {
    long remaining = static_cast<long>(getGameData()->getAdsGoldValidTime()) - static_cast<long>(gameNow());
    if (remaining < 0) remaining = 0;
    if (countdown_) countdown_->setString(EarnGoldUI::formatCountdown(static_cast<int>(remaining)));
    if (remaining > 0) return;
    unschedule(kTickKey);
    cooling_ = false;
    updateWatchState();
}

void ShopDialog::onBtnClicked(eng::ui::Widget* button) {
    // The touch block alone is not enough during the exit: after a purchase the catalogue calls
    // forbidTouch(false) while the rows are still sliding out.
    if (!button || exiting_) return;
    forbidTouch(true);
    if (button->getTag() == kCloseTag || button->getName() == "btn_close") {
        playExitAnim({});
        return;
    }
    onItemClicked(button->getTag());
}

void ShopDialog::onItemClicked(int tag) {
    if (tag != kFreeCoinsTag) {
        ShopData* product = ShopConfigMgr::getInstance()->getShopData(tag);
        if (!product) {
            forbidTouch(false);
            return;
        }
        // Set before buy, which can answer at once; finishExit reads it to name the source of the
        // rewards.
        boughtHere_ = true;
        UtilsDelegate::getInstance()->logEventName("shop_buy_pay");
        // Touches stay blocked until the store answers (the catalogue gives them back).
        ShopConfigMgr::getInstance()->buy(product->skuid);
        return;
    }
    GameData* data = getGameData();
    if (cooling_) {
        showToast(getLocalString("reward_gold_cd"));
        forbidTouch(false);
        return;
    }
    if (data->getAdsGoldRetainTimes() < 1) {
        showToast(getLocalString("reward_gold_limited"));
        forbidTouch(false);
        return;
    }
    showRewardedAd(
        this, "gold",
        [this] {
            // Only the counters change here; the coins wait for finishExit. From 5 uses it goes to
            // 4 and the cool-down starts; from 1 it goes to 0 and no time is saved, as no further
            // ad is on offer today.
            GameData* d = getGameData();
            d->setAdsGoldRetainTimes(d->getAdsGoldRetainTimes() - 1);
            freeCoinsEarned_ = true;
            if (d->getAdsGoldRetainTimes() >= 1)
                d->setAdsGoldValidTime(static_cast<int>(gameNow()) + kCoolDown);
            playExitAnim({});
        },
        [this] { forbidTouch(false); });
}

void ShopDialog::playExitAnim(std::vector<PropRewardInfo> rewards) {
    exitRewards_.insert(exitRewards_.end(), rewards.begin(), rewards.end());
    if (exiting_) return;  // already sliding out: the rewards join the ones it will show
    exiting_ = true;
    forbidTouch(true);
    AdsDelegate::getInstance()->addRewardAdsClosedListener(nullptr, this);
    unschedule(kTickKey);
    CsbNode* csb = getCsbNode();
    // The last stage, after the rows: the layout's own leave animation, then finishExit. A layout
    // without one goes there directly, or the dialog would stay open.
    auto layoutLeave = [this, csb] {
        if (csb && csb->existAnim("leave"))
            csb->play("leave", false, [this](const std::string& event) {
                if (event == "finish") finishExit();
            });
        else
            finishExit();
    };
    if (itemNodes_.empty()) {
        layoutLeave();
        return;
    }
    // The rows leave from the bottom up: of three, the third starts at 0.05 s, the second at 0.10
    // and the first at 0.15. The end of the first row starts layoutLeave, so a row without a leave
    // animation must still run done.
    float delay = 0.f;
    for (size_t i = itemNodes_.size(); i-- > 0;) {
        CsbNode* node = itemNodes_[i];
        delay += kItemStagger;
        const bool firstOfList = i == 0;
        node->runAction(eng::Sequence::create(
            eng::DelayTime::create(delay), eng::CallFunc::create([node, firstOfList, layoutLeave] {
                auto done = [node, firstOfList, layoutLeave] {
                    node->setVisible(false);
                    if (firstOfList) layoutLeave();
                };
                if (!node->existAnim("leave")) {
                    done();
                    return;
                }
                node->play("leave", false, [done](const std::string& event) {
                    if (event == "finish") done();
                });
            }),
            nullptr));
    }
}

void ShopDialog::finishExit() {
    GameHub* mgr = GameHub::get();
    if (!exitRewards_.empty()) {
        // The catalogue granted these when the store confirmed them: the dialog only shows them.
        if (RewardDialog* dialog = RewardDialog::createGranted(exitRewards_, 1, false, 0)) {
            dialog->setFromSource(boughtHere_ ? "shop_iap" : "shop");
            mgr->showDialog(dialog);
        }
        boughtHere_ = false;
        exitRewards_.clear();
    }
    // Unlike the purchases above, these coins have not been added yet; deliverFreeCoins sees to
    // that. The flag is cleared first so that one ad pays once.
    if (freeCoinsEarned_) {
        freeCoinsEarned_ = false;
        EarnGoldUI::deliverFreeCoins();
    }
    // Comes last, since the dialog may be gone after it.
    close();
}
