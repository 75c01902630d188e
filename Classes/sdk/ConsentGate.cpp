/*
 * Takes the player from start-up into the game through a chain of callbacks. ConsentGate::run
 * either goes straight to afterConsentForm or waits for the host's consent form, and both paths
 * meet there, so ads start only once the form is answered, timed out or skipped. The callbacks are
 * captured by value, which keeps them alive after run has returned.
 */
#include "sdk/ConsentGate.h"

#include <memory>

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/HostBridge.h"
#include "sdk/AdsDelegate.h"
#include "sdk/AnalyticsEvents.h"
#include "sdk/GDPRChecker.h"
#include "sdk/GDPRSdk.h"
#include "sdk/HostClasses.h"
#include "sdk/UtilsDelegate.h"

namespace {

void afterConsentForm(const ConsentGate::ShowTerms& showTerms, const std::function<void()>& enterGame) {
    // The map asks for ads on entry, which may be before the service has started: it hears when it
    // has, and asks again.
    AdsDelegate::getInstance()->initAds([](int code, const std::string&) {
        if (code == ADS_RESULT_OK)
            eng::NotificationCenter::getInstance()->postNotification("noti_ads_init_finish");
    });
    AdsDelegate::getInstance()->requestATT();

    GDPRChecker* checker = GDPRChecker::getInstance();
    // Acceptance is tested first, so a player who has accepted costs no country query to the host.
    if (!checker->hasAccept() && checker->isGDPRCountry() && showTerms) {
        showTerms([enterGame] {
            GDPRChecker::getInstance()->accept();
            if (enterGame) enterGame();
        });
        return;
    }
    if (enterGame) enterGame();
}

}  // namespace

void ConsentGate::run(ShowTerms showTerms, std::function<void()> enterGame) {
    UtilsDelegate::getInstance()->initRemoteConfig();

    // The consent form ran today or yesterday: not again yet.
    int today = localDayNumber();
    // With a form shown on day 100, days 100 and 101 skip it (101 >= 101) and day 102 asks again.
    if (GameData::getInstance()->getCMPShowYDay() + 1 >= today) {
        afterConsentForm(showTerms, enterGame);
        return;
    }
    GDPRSdk::getInstance()->setURL(kPrivacyPolicyUrl, kTermsOfServiceUrl);
    GDPRSdk::getInstance()->startGDPR([showTerms, enterGame, today](bool) {
        // The answer is ignored, since a refusal also goes on to ads and terms. The day is saved
        // only if the form appeared; otherwise the next start asks again.
        if (GDPRSdk::getInstance()->hasShowedThisTime()) GameData::getInstance()->setCMPShowYDay(today);
        afterConsentForm(showTerms, enterGame);
    });
}

void ConsentGate::refuseTerms() {
    UtilsDelegate::getInstance()->logEventName(analytics::kNotAccept);
    eng::HostBridge::instance().callStaticVoidMethod(host_class::kApp, "endApplication", "()V");
}
