#include "sdk/GDPRChecker.h"

#include <cctype>
#include <iterator>

#include "engine/base/Singleton.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/UserDefault.h"
#include "sdk/HostClasses.h"

namespace {
// The EU countries whose players must accept the terms, in the order the game has always kept them.
const char* const kCountries[] = {"fr", "de", "it", "nl", "lu", "be", "dk", "ie", "gr",
                                  "pt", "es", "at", "se", "fi", "mt", "cy", "pl", "hu",
                                  "sk", "cz", "si", "ee", "lv", "lt", "ro", "bg", "hr"};
}  // namespace

GDPRChecker* GDPRChecker::getInstance() {
    return eng::Singleton<GDPRChecker>::get();
}

void GDPRChecker::destroyInstance() {
    if (GDPRChecker* old = eng::Singleton<GDPRChecker>::take()) old->release();
}

GDPRChecker::GDPRChecker() {
    accept_ = eng::UserDefault::getInstance()->getBoolForKey(kAcceptKey, false);
    countries_.assign(std::begin(kCountries), std::end(kCountries));
}

void GDPRChecker::accept() {
    accept_ = true;
    eng::UserDefault::getInstance()->setBoolForKey(kAcceptKey, true);
}

std::string GDPRChecker::getCurrentContryCode() const {
    return eng::HostBridge::instance().callStaticStringMethod(host_class::kApp, "getCountryCode",
                                                              "()Ljava/lang/String;");
}

bool GDPRChecker::isGDPRCountry() const {
    return isEUCountryCode(getCurrentContryCode());
}

bool GDPRChecker::isEUCountryCode(const std::string& countryCode) {
    if (countryCode.size() < 2) return false;
    // Platforms report ISO codes in upper case as often as in lower case ("DE", "de_DE"); the legal
    // gate must hold for both.
    std::string prefix;
    prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(countryCode[0])));
    prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(countryCode[1])));
    for (const char* code : kCountries) {
        if (prefix == code) return true;
    }
    return false;
}
