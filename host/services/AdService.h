#pragma once

#include <functional>
#include <string>

#include "host/services/HostConfig.h"

namespace eng {
class LayerColor;
}

namespace host {

class AdOverlay;
class DesktopServices;

// The desktop ad network: rewarded ads, interstitials and a banner, loaded and shown as the config
// says. A shown ad is drawn over the game for a few seconds and ends in the answers a phone's ad
// SDK gives: viewed or cancelled for a rewarded ad, closed with a code for an interstitial.
class AdService {
public:
    explicit AdService(DesktopServices& services);
    ~AdService();

    bool isInitialised() const { return initialised_; }
    bool rewardReady() const { return rewardReady_; }
    bool interstitialReady() const { return fullReady_; }
    bool bannerReady() const { return bannerReady_; }
    bool bannerVisible() const { return bannerVisible_; }
    bool isShowing() const { return overlay_ != nullptr || showing_; }
    AdOverlay* overlay() const { return overlay_; }

    void closeInterstitial();  // the close button of the shown interstitial

private:
    void answer(std::function<void()> native);
    void load(const HostConfig::AdFormat& format, bool& ready, std::function<void()> loaded,
              std::function<void()> failed);
    void loadReward();
    void loadInterstitial();
    void loadBanner();
    void showReward();
    void showInterstitial();
    void beginShow(const HostConfig::AdFormat& format, const char* title, bool closeButton);
    void endShow(const HostConfig::AdFormat& format, std::function<void()> native,
                 std::function<void()> reload);
    void removeOverlay();
    void updateBanner();

    DesktopServices& services_;
    bool initialised_ = false;
    bool rewardReady_ = false, fullReady_ = false, bannerReady_ = false, bannerVisible_ = false;
    bool showing_ = false;
    int showId_ = 0;  // tells a timer of an ad that has already ended from the current one
    AdOverlay* overlay_ = nullptr;
    eng::LayerColor* bannerStrip_ = nullptr;
};

}  // namespace host
