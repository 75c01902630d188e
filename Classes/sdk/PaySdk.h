#pragma once

#include <functional>
#include <string>
#include <vector>

// The game's side of the host's store: starts it, registers the consumable product ids, buys,
// consumes purchase tokens and reads the store's product list, and receives the store's answers
// (on the engine thread). One purchase receiver and one consume receiver at a time; an empty
// function removes one.
class PaySdk {
public:
    static void init();
    static bool isInitialised();
    static void setConsumableIds(const std::vector<std::string>& productIds);
    static void purchase(const std::string& productId);
    static void consume(const std::string& token);
    // Records split by U+2503, six fields each split by U+2502: [0] the product id, [4] its price.
    static std::string productListText();

    static void setReceivers(std::function<void(int code, const std::string& text)> onPurchase,
                             std::function<void(int code, const std::string& token)> onConsume);
};
