#pragma once

#include <string>
#include <vector>

namespace host {

class DesktopServices;

// The desktop store: the game registers its product ids, asks for the product list, buys and
// consumes; a purchase answers success with a fresh token, the configured failure code, or
// nothing at all.
class StoreService {
public:
    explicit StoreService(DesktopServices& services);

    bool isInitialised() const { return initialised_; }
    const std::vector<std::string>& productIds() const { return productIds_; }
    std::string productList() const;  // records split by U+2503, six fields split by U+2502

private:
    DesktopServices& services_;
    bool initialised_ = false;
    std::vector<std::string> productIds_;
    std::vector<std::string> openTokens_;
    int nextToken_ = 1;
};

}  // namespace host
