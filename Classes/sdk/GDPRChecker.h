#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"

// The record of the player's acceptance of the terms and privacy policy, and whether the device's
// country is one where the terms dialog must be shown.
class GDPRChecker : public eng::Ref {
public:
    static GDPRChecker* getInstance();
    static void destroyInstance();  // tests: the next getInstance reads the store again

    bool hasAccept() const { return accept_; }
    void accept();  // records the acceptance and saves "gdpr_accept"
    bool isGDPRCountry() const;
    std::string getCurrentContryCode() const;  // the host's device country; "" when unknown
    const std::vector<std::string>& getCountries() const { return countries_; }
    // Whether a country code's first two letters name an EU country, in either letter case.
    static bool isEUCountryCode(const std::string& countryCode);

    void requestAdmobConsentInfo() {}  // the ad network's own consent request is not used

    // Kept for the ad network's consent notice; nothing in the game sets or reads them.
    const std::function<void(eng::Ref*)>& getAdmobConsentUpdatedCallback() const { return consentUpdated_; }
    void setAdmobConsentUpdatedCallback(std::function<void(eng::Ref*)> cb) {
        consentUpdated_ = std::move(cb);
    }
    bool getIsAdmobConsentInfoReceived() const { return consentInfoReceived_; }
    void setIsAdmobConsentInfoReceived(bool v) { consentInfoReceived_ = v; }
    bool getIsAdmobRequestLocationInEeaOrUnknown() const { return locationInEeaOrUnknown_; }
    void setIsAdmobRequestLocationInEeaOrUnknown(bool v) { locationInEeaOrUnknown_ = v; }

    static constexpr const char* kAcceptKey = "gdpr_accept";

private:
    friend class eng::Singleton<GDPRChecker>;
    GDPRChecker();
    std::function<void(eng::Ref*)> consentUpdated_;
    std::vector<std::string> countries_;
    bool accept_ = false;
    bool consentInfoReceived_ = false;
    bool locationInEeaOrUnknown_ = false;
};
