#pragma once

#include <functional>
#include <string>

// The code that comes with a text to every ad result callback. Any other non-zero code is an
// interstitial's own close code and comes with "ok".
enum AdsResultCode {
    ADS_RESULT_OK = 0,    // "ok": initialised, rewarded ad watched, interstitial shown and closed
    ADS_RESULT_FAIL = 1,  // "fail": not shown, not due yet, failed to show, or rewarded ad cancelled
    ADS_RESULT_FORE = 2,  // "fore": back in the foreground while the interstitial was still open
};

using AdsResultCallback = std::function<void(int code, const std::string& text)>;
