/*
 * Turns the product table into the list the shop sells, counts purchases against their limits, and
 * carries a payment from the tap to the granted goods. init loads the table and then connects to
 * PaySdk; buy starts a wait that ends in onPurchaseResult or onStoreWaitOver, and a success goes
 * on to onPaySuccess. Limits live twice: the saved counters hold what was bought, while totallimit
 * and dailylimit in memory hold what is left, so a purchase has to change both. A new or rebuilt
 * instance has no products until init has run.
 */
#include "feature/shop/ShopConfigMgr.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>

#include "data/DataFiles.h"
#include "data/GameData.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "feature/reward/RewardDialog.h"
#include "feature/shop/ShopDialog.h"
#include "sdk/PaySdk.h"
#include "sdk/RemoteDataMgr.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/GameHub.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kTablePath = "db/Shop.json";
constexpr const char* kRefreshDayKey = "shop_refresh_yday";
constexpr const char* kAutoShopKey = "AutoShopDialogLv";
// Purchase tokens already granted, newest last, joined by ',': a purchase the store hands over again
// (its consume was lost, or the game restarted before it) is consumed but never granted twice.
constexpr const char* kGrantedTokensKey = "shop_granted_tokens";
constexpr const char* kRecordSeparator = "\xE2\x94\x83";  // U+2503
constexpr const char* kFieldSeparator = "\xE2\x94\x82";   // U+2502

QZUserDefault* store() {
    return QZUserDefault::getInstance();
}

// Leaves `out` alone when the column is missing or not an integer, so the defaults of ShopData
// stand: a row without either limit keeps 0 for both and is not offered.
void readInt(const rapidjson::Value& row, const char* key, int& out) {
    auto it = row.FindMember(key);
    if (it != row.MemberEnd() && it->value.IsInt()) out = it->value.GetInt();
}

void readString(const rapidjson::Value& row, const char* key, std::string& out) {
    auto it = row.FindMember(key);
    if (it != row.MemberEnd() && it->value.IsString()) out = it->value.GetString();
}

// The text with its "%s" replaced by the value (not through printf: the text comes from a table).
std::string formatted(std::string pattern, const std::string& value) {
    const size_t at = pattern.find("%s");
    if (at != std::string::npos) pattern.replace(at, 2, value);
    return pattern;
}

// "null" is ShopData's default token and "undefined" is what parsePurchaseMessage puts for a
// missing field. Neither is remembered or consumed; otherwise one purchase without a token would
// make the next one look like a repeat.
bool realToken(const std::string& token) {
    return !token.empty() && token != "undefined" && token != "null";
}

}  // namespace

ShopConfigMgr* ShopConfigMgr::getInstance(bool recreate) {
    return recreate ? eng::Singleton<ShopConfigMgr>::rebuild() : eng::Singleton<ShopConfigMgr>::get();
}

ShopConfigMgr::ShopConfigMgr() {
    autoShopDialogLv_ = store()->getIntegerForKey(kAutoShopKey, 0);
}

ShopConfigMgr::~ShopConfigMgr() {
    // The receivers set in init capture this object, so a late answer would otherwise call into
    // freed memory.
    PaySdk::setReceivers(nullptr, nullptr);
}

const std::vector<std::string>& ShopConfigMgr::consumableIds() {
    static const std::vector<std::string> ids = {"bundle_beginner1", "bundle_1",    "bundle_2",
                                                 "coins_30000",      "coins_20000", "coins_10000",
                                                 "coins_1000"};
    return ids;
}

void ShopConfigMgr::init(const std::function<void()>& callback) {
    initWithData(readResourceText(kTablePath));  // empty, with a log line, when missing
    if (callback) callback();
    // The ids and receivers are in place before PaySdk::init, so that an answer given while the
    // store starts, such as a purchase left from an earlier run, is not lost.
    PaySdk::setConsumableIds(consumableIds());
    PaySdk::setReceivers([this](int code, const std::string& msg) { onPurchaseResult(code, msg); },
                         [this](int code, const std::string& token) { onConsumeResult(code, token); });
    PaySdk::init();
}

void ShopConfigMgr::initWithData(const std::string& json) {
    const int today = localDayNumber();
    // Less than, not unequal: a clock set back gives no fresh daily limits. With 200 saved, day
    // 199 resets nothing and day 201 does.
    const bool reset = store()->getIntegerForKey(kRefreshDayKey, 0) < today;
    if (reset) store()->setIntegerForKey(kRefreshDayKey, today);
    // ShopData pointers handed out earlier by the getters are dead from here on.
    products_.clear();
    rapidjson::Document doc;
    if (!eng::parseJson(doc, json.data(), json.size()) || !doc.IsArray()) {
        if (!json.empty())
            eng::log("ShopConfigMgr: %s is not a list of products; the shop is empty", kTablePath);
        return;
    }
    for (const auto& row : doc.GetArray()) {
        if (!row.IsObject()) continue;
        auto product = std::make_unique<ShopData>();
        ShopData& p = *product;
        readInt(row, "ID", p.ID);
        readString(row, "skuid", p.skuid);
        readString(row, "name", p.name);
        readString(row, "icon", p.icon);
        readInt(row, "discount", p.discount);
        readInt(row, "switch", p.switchValue);
        // A price written without a fraction ("2") would otherwise show the product as free.
        if (auto it = row.FindMember("price"); it != row.MemberEnd() && it->value.IsNumber()) {
            const double price = it->value.GetDouble();
            if (price >= 0.0 && price < 1e7) p.price = static_cast<float>(price);
        }
        readInt(row, "itemType", p.itemType);
        readInt(row, "gold", p.gold);
        readInt(row, "totallimit", p.totallimit);
        readInt(row, "dailylimit", p.dailylimit);
        p.goods = readRewardPairs(row, "item%d", "num%d", false);
        if (p.gold < 0) p.gold = 0;  // a product never takes coins
        // Shown until checkAndUpdateProductsInfos puts the store's own price text in its place: 2
        // becomes "$2.00".
        char price[32];
        std::snprintf(price, sizeof(price), "$%.2f", static_cast<double>(p.price));
        p.priceText = price;
        // Has to come before the daily counter is read below, or yesterday's purchases would be
        // taken off today's limit.
        if (reset) setDailyPurchasedTimes(p.skuid, 0);
        // From here the limits mean what is left. With 3 in all and 2 bought, totallimit becomes
        // 1; a used-up limit stops at 0, since a negative total would read as unlimited.
        if (p.totallimit > 0) p.totallimit = std::max(0, p.totallimit - getTotalPurchasedTimes(p.skuid));
        if (p.dailylimit > 0) p.dailylimit = std::max(0, p.dailylimit - getDailyPurchasedTimes(p.skuid));
        // Only -1 means "no daily limit": any other negative number is a table mistake and offers nothing.
        if (p.dailylimit < -1) p.dailylimit = 0;
        // Today's offer cannot exceed what is left in all: 1 left in total with 2 a day gives a
        // dailylimit of 1, and 5 left with no daily limit gives 5. A total of 0 thus ends in a
        // dailylimit of 0, the value by which ShopDialog drops a product.
        if (p.totallimit >= 0 && (p.totallimit < p.dailylimit || p.dailylimit == -1))
            p.dailylimit = p.totallimit;
        if (p.skuid == "null" || p.skuid.empty()) {
            eng::log("ShopConfigMgr: product %d has no store id and is not offered", p.ID);
            p.dailylimit = 0;
        }
        products_.push_back(std::move(product));
    }
}

ShopData* ShopConfigMgr::getShopData(int id) {
    checkAndUpdateProductsInfos();
    for (auto& p : products_)
        if (p->ID == id) return p.get();
    return nullptr;
}

ShopData* ShopConfigMgr::getShopData(const std::string& skuid) {
    checkAndUpdateProductsInfos();
    for (auto& p : products_)
        if (p->skuid == skuid) return p.get();
    return nullptr;
}

std::vector<ShopData*> ShopConfigMgr::getShopDatas() {
    checkAndUpdateProductsInfos();
    std::vector<ShopData*> list;
    for (auto& p : products_) list.push_back(p.get());
    return list;
}

int ShopConfigMgr::getDailyPurchasedTimes(const std::string& skuid) const {
    return store()->getIntegerForKey((skuid + "_daily").c_str(), 0);
}

int ShopConfigMgr::getTotalPurchasedTimes(const std::string& skuid) const {
    return store()->getIntegerForKey((skuid + "_total").c_str(), 0);
}

void ShopConfigMgr::setDailyPurchasedTimes(const std::string& skuid, int n) {
    store()->setIntegerForKey((skuid + "_daily").c_str(), n);
}

void ShopConfigMgr::setTotalPurchasedTimes(const std::string& skuid, int n) {
    store()->setIntegerForKey((skuid + "_total").c_str(), n);
}

// Raises the saved counters and lowers the limits in memory by the same one, so the list is right
// without reading the table again. A dailylimit of -1 stays unlimited. The total is counted here
// too, so a purchase calls this or addOnceTotalPurchasedTimes, not both.
void ShopConfigMgr::addOnceDailyPurchasedTimes(const std::string& skuid) {
    setDailyPurchasedTimes(skuid, getDailyPurchasedTimes(skuid) + 1);
    for (auto& p : products_)
        if (p->skuid == skuid && p->dailylimit > 0) --p->dailylimit;
    addOnceTotalPurchasedTimes(skuid);
}

void ShopConfigMgr::addOnceTotalPurchasedTimes(const std::string& skuid) {
    setTotalPurchasedTimes(skuid, getTotalPurchasedTimes(skuid) + 1);
    for (auto& p : products_) {
        if (p->skuid != skuid || p->totallimit <= 0) continue;
        --p->totallimit;
        // The last purchase in all also ends today's offer.
        if (p->totallimit == 0) p->dailylimit = 0;
    }
}

void ShopConfigMgr::setAutoShopDialogLv(int level) {
    if (level == autoShopDialogLv_) return;
    autoShopDialogLv_ = level;
    store()->setIntegerForKey(kAutoShopKey, level);
}

// A record with the fields a, b, c, d and $1.99 gives {a, $1.99}. Skipped records leave their
// products with the price text they had.
std::vector<std::pair<std::string, std::string>> ShopConfigMgr::parseProductList(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& record : split(text, kRecordSeparator)) {
        if (record.empty()) continue;
        const std::vector<std::string> fields = split(record, kFieldSeparator);
        // The price is field 4: a shorter record has none to offer.
        if (fields.size() < 5 || fields[0].empty() || fields[4].empty()) continue;
        out.emplace_back(fields[0], fields[4]);
    }
    return out;
}

// Runs at each lookup because the store's list may arrive after the table was read. Products the
// store does not mention keep their label.
void ShopConfigMgr::checkAndUpdateProductsInfos() {
    if (products_.empty()) return;
    for (const auto& [id, price] : parseProductList(PaySdk::productListText()))
        for (auto& p : products_)
            if (p->skuid == id) p->priceText = price;
}

void ShopConfigMgr::buy(const std::string& skuid) {
    // Code 10 takes the usual path through onPurchaseResult, which shows the toast and unblocks
    // the shop. A caller must therefore be ready for the result before buy returns.
    if (!PaySdk::isInitialised()) {
        onPurchaseResult(10, skuid);
        return;
    }
    waitingSku_ = skuid;
    // Ties a time-out to its purchase: when the timer of purchase 1 fires during purchase 2, the
    // numbers differ and onStoreWaitOver does nothing.
    const int purchase = ++purchaseSerial_;
    // Kept to be compared first: the catalogue may have been rebuilt by the time the timer fires,
    // and is called only while it is still the current instance.
    ShopConfigMgr* self = this;
    auto endWait = [self, purchase] {
        if (eng::Singleton<ShopConfigMgr>::existing() == self) self->onStoreWaitOver(purchase);
    };
    // A store that never answers must not leave the shop blocked: after a while, or when the player
    // cancels the wait, the shop is given back; an answer that still comes is handled as any other.
    GameHub::get()->showLoading(true, getLocalString("shop_tip_loadmsg"), endWait);
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        delay_func(endWait, kStoreTimeout, scene);
    PaySdk::purchase(skuid);
}

// The cancel and the timer both end here. Whichever comes first clears waitingSku_, so the other
// one returns at once, as does a timer that fires after a real answer. The purchase itself is not
// called off: a success that arrives later still grants the goods.
void ShopConfigMgr::onStoreWaitOver(int purchase) {
    if (purchase != purchaseSerial_ || waitingSku_.empty()) return;
    eng::log("ShopConfigMgr: no answer from the store to the purchase of %s", waitingSku_.c_str());
    waitingSku_.clear();
    GameHub::get()->showLoading(false, "");
    showToast(getLocalString("shop_tip_timeout"));
    releaseShopTouches();
}

// "coins_1000|abc|1000 Coins (Game)" gives the skuid coins_1000, the token abc and the name "1000
// Coins"; a bare "coins_1000" leaves "undefined" as token and name.
ShopData ShopConfigMgr::parsePurchaseMessage(const std::string& msg) {
    const std::vector<std::string> fields = split(msg, "|");
    auto field = [&fields](size_t i) {
        return i < fields.size() && !fields[i].empty() ? fields[i] : std::string("undefined");
    };
    ShopData result;
    result.skuid = field(0);
    result.purchaseToken = field(1);
    std::string title = field(2);
    const size_t cut = title.find(" (");
    if (cut != std::string::npos) title = title.substr(0, cut);
    result.name = title;
    return result;
}

std::string ShopConfigMgr::toastKeyOf(int code) {
    switch (code) {
        case 1:
            return "shop_tip_paying";
        case 2:
            return "shop_tip_pay";
        case 3:
            return "shop_tip_payfail";
        case 7:
            return "shop_tip_nomsg";
        case 8:
            return "shop_tip_nonet";
        case 9:
            return "shop_tip_not_support";
        case 10:
            return "shop_tip_initing";
        default:
            return "";
    }
}

void ShopConfigMgr::onPurchaseResult(int code, const std::string& msg) {
    GameHub::get()->showLoading(false, "");
    // Cleared before the code is looked at, so a pending timer cannot report a time-out for a
    // purchase that was answered.
    waitingSku_.clear();
    if (code == 0) {
        onPaySuccess(parsePurchaseMessage(msg));
    } else if (const std::string key = toastKeyOf(code); !key.empty()) {
        UtilsDelegate::getInstance()->logEventName("shop_buy_cancel");
        showToast(getLocalString(key.c_str()));
    } else {
        eng::log("ShopConfigMgr: the store answered the unknown code %d", code);
    }
    releaseShopTouches();
}

void ShopConfigMgr::releaseShopTouches() {
    if (BaseDialog* shop = GameHub::get()->getDialog("ShopDialog")) shop->forbidTouch(false);
}

bool ShopConfigMgr::isTokenGranted(const std::string& token) const {
    if (!realToken(token)) return false;
    for (const std::string& t : split(store()->getStringForKey(kGrantedTokensKey, ""), ","))
        if (t == token) return true;
    return false;
}

void ShopConfigMgr::rememberToken(const std::string& token) {
    if (!realToken(token)) return;
    std::vector<std::string> tokens;
    for (const std::string& t : split(store()->getStringForKey(kGrantedTokensKey, ""), ","))
        if (!t.empty()) tokens.push_back(t);
    tokens.push_back(token);
    // A 65th token pushes out the oldest. The size check is needed, as end() minus 64 would point
    // before the start of a shorter list.
    if (tokens.size() > static_cast<size_t>(kKeptTokens))
        tokens.erase(tokens.begin(), tokens.end() - kKeptTokens);
    std::string joined;
    for (const std::string& t : tokens) joined += (joined.empty() ? "" : ",") + t;
    store()->setStringForKey(kGrantedTokensKey, joined);
}

void ShopConfigMgr::onPaySuccess(const ShopData& result) {
    GameData* data = GameData::getInstance(false);
    UtilsDelegate::getInstance()->logEventNameIS("shop_buy_success", "now_level", data->getBestNewLevelId(),
                                                 "id", result.skuid);
    if (isTokenGranted(result.purchaseToken)) {
        // Already granted (its consume never got through): hand it back to the store, nothing more.
        eng::log("ShopConfigMgr: purchase %s was granted before; consumed again",
                 result.purchaseToken.c_str());
        PaySdk::consume(result.purchaseToken);
        return;
    }
    ShopData* product = nullptr;
    for (auto& p : products_)
        if (p->skuid == result.skuid) product = p.get();
    if (!product) {
        // Left unconsumed: the store keeps it, and a build that sells the product can grant it.
        eng::log("ShopConfigMgr: a purchase of %s, which the shop does not sell, is left with the store",
                 result.skuid.c_str());
        showToast(getLocalString("shop_tip_nomsg"));
        return;
    }
    // The coins come first, as item 1, and the table's goods follow; the list granted here is also
    // the one the dialogs show.
    std::vector<PropRewardInfo> rewards{{1, product->gold}};
    rewards.insert(rewards.end(), product->goods.begin(), product->goods.end());
    // Granted and recorded before anything is shown or consumed: whatever happens to the game after
    // this, the purchase is neither lost nor granted again.
    for (const PropRewardInfo& r : rewards) {
        data->addItemCount(r.itemId, r.count);
        logEventCoinSource(r.itemId, r.count, "shop_iap", -1);
    }
    rememberToken(result.purchaseToken);
    addOnceDailyPurchasedTimes(result.skuid);
    RemoteDataMgr::getInstance()->autoSyncLocalToRemote();
    // Consuming lets the store sell the product again, so it waits until the goods, the token and
    // the counters are recorded.
    if (realToken(result.purchaseToken)) PaySdk::consume(result.purchaseToken);

    GameHub* mgr = GameHub::get();
    // Nothing below grants anything. An open shop slides out and shows the rewards itself;
    // elsewhere a new reward dialog opens, unless one is already up, in which case only the top
    // bar is told to refresh.
    if (auto* shop = dynamic_cast<ShopDialog*>(mgr->getDialog("ShopDialog"))) {
        shop->playExitAnim(rewards);
    } else if (!mgr->existDialog("RewardDialog")) {
        if (RewardDialog* dialog = RewardDialog::createGranted(rewards, 1, false, 0)) {
            dialog->setFromSource("shop_iap");
            mgr->showDialog(dialog);
        }
    } else {
        eng::NotificationCenter::getInstance()->postNotification("game_update_top_info");
    }
    showToast(formatted(getLocalString("shop_tip_success"), result.name));
}

void ShopConfigMgr::onConsumeResult(int, const std::string&) {}
