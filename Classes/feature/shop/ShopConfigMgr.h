#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Singleton.h"
#include "feature/shop/ShopData.h"

// The shop's catalogue of real-money products: "db/Shop.json" read into ShopData records, the
// purchases of each product counted in the settings store (today's reset on a new local day), the
// store's localised prices on the buy buttons, purchases started and their results turned into
// toasts, and a paid product granted exactly once per purchase token, even across a restart.
class ShopConfigMgr final {
public:
    // false: the existing instance (built on first use); true: a new one in place of the old.
    static ShopConfigMgr* getInstance(bool recreate = false);
    virtual ~ShopConfigMgr();

    // Reads "db/Shop.json", runs `callback` when set, then registers with the store and starts it.
    void init(const std::function<void()>& callback);
    void initWithData(const std::string& json);  // today's reset, then the table

    // Each refreshes the price labels from the store first. Null when no product matches.
    ShopData* getShopData(int id);
    ShopData* getShopData(const std::string& skuid);
    std::vector<ShopData*> getShopDatas();

    int getDailyPurchasedTimes(const std::string& skuid) const;
    int getTotalPurchasedTimes(const std::string& skuid) const;
    void setDailyPurchasedTimes(const std::string& skuid, int n);
    void setTotalPurchasedTimes(const std::string& skuid, int n);
    void addOnceDailyPurchasedTimes(const std::string& skuid);  // counts the total too
    void addOnceTotalPurchasedTimes(const std::string& skuid);

    void buy(const std::string& skuid);
    void onPurchaseResult(int code, const std::string& msg);
    void onPaySuccess(const ShopData& result);
    void onConsumeResult(int code, const std::string& token);
    void checkAndUpdateProductsInfos();

    virtual int getAutoShopDialogLv() const { return autoShopDialogLv_; }
    virtual void setAutoShopDialogLv(int level);

    bool isWaitingForStore() const { return !waitingSku_.empty(); }
    bool isTokenGranted(const std::string& token) const;

    // The store's purchase message "productId|token|title (app)": a missing field reads "undefined"
    // and the title ends at its first " (".
    static ShopData parsePurchaseMessage(const std::string& msg);
    // The store's product list: {product id, price text} of every record with at least five fields.
    static std::vector<std::pair<std::string, std::string>> parseProductList(const std::string& text);
    static std::string toastKeyOf(int code);  // "" for success and codes the store does not send

    static const std::vector<std::string>& consumableIds();
    static constexpr float kStoreTimeout = 30.f;  // seconds the shop waits for the store's answer
    static constexpr int kKeptTokens = 64;        // granted purchase tokens remembered

private:
    friend class eng::Singleton<ShopConfigMgr>;
    ShopConfigMgr();
    void releaseShopTouches();
    void rememberToken(const std::string& token);
    void onStoreWaitOver(int purchase);  // the time-out or the player's cancel, while still waiting

    std::vector<std::unique_ptr<ShopData>> products_;  // in file order
    int autoShopDialogLv_ = 0;
    std::string waitingSku_;  // the purchase the shop waits on, empty when none
    int purchaseSerial_ = 0;
};
