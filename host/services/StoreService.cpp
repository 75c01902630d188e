#include "host/services/StoreService.h"

#include <algorithm>
#include <sstream>

#include "engine/base/Log.h"
#include "host/services/DesktopServices.h"
#include "sdk/HostNatives.h"

namespace host {

namespace {
constexpr const char* kPay = "com/tozu/gamesdk/Pay/PaySdk";
constexpr const char* kRecordSeparator = "\xE2\x94\x83";  // U+2503
constexpr const char* kFieldSeparator = "\xE2\x94\x82";   // U+2502
constexpr int kNotInitialised = 10;
}  // namespace

StoreService::StoreService(DesktopServices& services) : services_(services) {
    using eng::Value;
    using Args = const eng::ValueVector&;
    services.registerMethod(kPay, "init", "()V", [this](Args) {
        initialised_ = true;
        return Value();
    });
    services.registerMethod(kPay, "isInited", "()Z", [this](Args) { return Value(initialised_); });
    services.registerMethod(kPay, "setProductIds", "(Ljava/lang/String;)V", [this](Args a) {
        productIds_.clear();
        std::stringstream ids(a.empty() ? "" : a[0].asString());
        for (std::string id; std::getline(ids, id, ',');) {
            if (!id.empty()) productIds_.push_back(id);
        }
        return Value();
    });
    services.registerMethod(kPay, "getProductList", "()Ljava/lang/String;",
                            [this](Args) { return Value(productList()); });
    services.registerMethod(kPay, "purchase", "(Ljava/lang/String;)V", [this](Args a) {
        std::string sku = a.empty() ? "" : a[0].asString();
        const HostConfig& c = services_.config();
        eng::log("host: purchase of %s", sku.c_str());
        if (!initialised_) {
            services_.later(c.answerDelay,
                            [] { host_native::PaySdk_onPurchaseResultNative(kNotInitialised, ""); });
        } else if (c.purchaseResult == HostConfig::Answer::Yes) {
            std::string token = "desktop-token-" + std::to_string(nextToken_++);
            openTokens_.push_back(token);
            auto title = c.storeTitles.find(sku);
            std::string text = sku + "|" + token + "|" +
                               (title != c.storeTitles.end() ? title->second : sku) +
                               " (Plombaro desktop store)";
            services_.later(c.answerDelay, [text] { host_native::PaySdk_onPurchaseResultNative(0, text); });
        } else if (c.purchaseResult == HostConfig::Answer::No) {
            int code = c.purchaseFailCode;
            services_.later(c.answerDelay, [code] { host_native::PaySdk_onPurchaseResultNative(code, ""); });
        }
        return Value();
    });
    services.registerMethod(kPay, "consume", "(Ljava/lang/String;)V", [this](Args a) {
        std::string token = a.empty() ? "" : a[0].asString();
        auto it = std::find(openTokens_.begin(), openTokens_.end(), token);
        // Only a token this store handed out, and not yet consumed, can be consumed.
        int code = it == openTokens_.end() ? 8 : 0;
        if (it != openTokens_.end()) openTokens_.erase(it);
        services_.later(services_.config().answerDelay,
                        [code, token] { host_native::PaySdk_onConsumeResultNative(code, token); });
        return Value();
    });
}

std::string StoreService::productList() const {
    std::string list;
    int price = 99;
    const auto& prices = services_.config().storePrices;
    for (const std::string& id : productIds_) {
        if (!list.empty()) list += kRecordSeparator;
        auto set = prices.find(id);
        std::string fields[6] = {id,
                                 id,
                                 "Plombaro " + id,
                                 "inapp",
                                 set != prices.end()
                                     ? set->second
                                     : "$" + std::to_string(price / 100) + "." +
                                           (price % 100 < 10 ? "0" : "") + std::to_string(price % 100),
                                 std::to_string(price * 10000)};
        for (int f = 0; f < 6; ++f) {
            if (f) list += kFieldSeparator;
            list += fields[f];
        }
        price += 200;
    }
    return list;
}

}  // namespace host
