/*
 * Forwards store requests to static methods of the host's store class and keeps no state of its
 * own. The store's answers do not come back as return values: they reach the functions given to
 * setReceivers, which are handed to the host callbacks' side.
 */
#include "sdk/PaySdk.h"

#include "engine/platform/HostBridge.h"
#include "sdk/HostClasses.h"
#include "sdk/HostNatives.h"

namespace {
eng::HostBridge& host() {
    return eng::HostBridge::instance();
}
}  // namespace

void PaySdk::init() {
    host().callStaticVoidMethod(host_class::kPaySdk, "init", "()V", {});
}

bool PaySdk::isInitialised() {
    return host().callStaticBooleanMethod(host_class::kPaySdk, "isInited", "()Z", {});
}

void PaySdk::setConsumableIds(const std::vector<std::string>& productIds) {
    std::string joined;
    // The comma goes in only once something is joined: "a" and "b" give "a,b", and an empty list
    // sends "".
    for (const std::string& id : productIds) joined += (joined.empty() ? "" : ",") + id;
    host().callStaticVoidMethod(host_class::kPaySdk, "setProductIds", "(Ljava/lang/String;)V",
                                {eng::Value(joined)});
}

void PaySdk::purchase(const std::string& productId) {
    host().callStaticVoidMethod(host_class::kPaySdk, "purchase", "(Ljava/lang/String;)V",
                                {eng::Value(productId)});
}

void PaySdk::consume(const std::string& token) {
    host().callStaticVoidMethod(host_class::kPaySdk, "consume", "(Ljava/lang/String;)V", {eng::Value(token)});
}

std::string PaySdk::productListText() {
    std::string text =
        host().callStaticStringMethod(host_class::kPaySdk, "getProductList", "()Ljava/lang/String;", {});
    // The text "null" counts as no list, so callers have just the empty string to test for.
    return text == "null" ? std::string() : text;
}

// Both receivers are passed on together, so replacing one means giving the other again.
void PaySdk::setReceivers(std::function<void(int, const std::string&)> onPurchase,
                          std::function<void(int, const std::string&)> onConsume) {
    host_native::setStoreReceivers(std::move(onPurchase), std::move(onConsume));
}
