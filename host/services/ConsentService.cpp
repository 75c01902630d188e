/*
 * Answers the game's consent calls from the host config. Starting and updating consent both run
 * showForm, which draws nothing: it records the form as shown and later reports the configured
 * answer through a native callback.
 */
#include "host/services/ConsentService.h"

#include "engine/base/Log.h"
#include "host/services/DesktopServices.h"
#include "sdk/GDPRChecker.h"
#include "sdk/HostNatives.h"

namespace host {

namespace {
constexpr const char* kGdpr = "com/tozu/gamesdk/GDPR/GdprSdk";
}

ConsentService::ConsentService(DesktopServices& services) : services_(services) {
    services.registerMethod(kGdpr, "setURL", "(Ljava/lang/String;Ljava/lang/String;)V",
                            [](const eng::ValueVector& args) {
                                if (args.size() >= 2) {
                                    eng::log("host: consent documents: privacy policy %s, terms %s",
                                             args[0].asString().c_str(), args[1].asString().c_str());
                                }
                                return eng::Value();
                            });
    services.registerMethod(kGdpr, "isGDPRCountry", "()Z",
                            [this](const eng::ValueVector&) { return eng::Value(isConsentRegion()); });
    services.registerMethod(kGdpr, "startGDPR", "()V", [this](const eng::ValueVector&) {
        showForm();
        return eng::Value();
    });
    services.registerMethod(kGdpr, "updateGDPR", "()V", [this](const eng::ValueVector&) {
        showForm();
        return eng::Value();
    });
    services.registerMethod(kGdpr, "getAdLevels", "()I", [this](const eng::ValueVector&) {
        return eng::Value(services_.config().adLevel);
    });
    services.registerMethod(kGdpr, "hasShowedThisTime", "()Z",
                            [this](const eng::ValueVector&) { return eng::Value(shown_); });
}

bool ConsentService::isConsentRegion() const {
    int forced = services_.config().consentRegion;
    // A negative setting leaves the choice to the country code. Otherwise 1 forces yes, and 0 or a
    // larger number forces no.
    if (forced >= 0) return forced == 1;
    return GDPRChecker::isEUCountryCode(services_.config().country);
}

void ConsentService::showForm() {
    // The flag is set before the answer is due, so hasShowedThisTime can be true while the game is
    // still waiting, or when no answer comes.
    if (services_.config().consentShowsForm) shown_ = true;
    HostConfig::Answer answer = services_.config().consentAnswer;
    eng::log("host: the consent form is shown");
    if (answer == HostConfig::Answer::Never) return;
    // An answer that is neither Never nor Yes is reported as not accepted.
    bool accepted = answer == HostConfig::Answer::Yes;
    services_.later(services_.config().answerDelay,
                    [accepted] { host_native::GdprSdk_onGDPRShowedNative(accepted); });
}

}  // namespace host
