#pragma once

#include <functional>

#ifndef PLOMBARO_PRIVACY_POLICY_URL
#define PLOMBARO_PRIVACY_POLICY_URL "https://plombaro.example/privacy.html"
#endif
#ifndef PLOMBARO_TERMS_OF_SERVICE_URL
#define PLOMBARO_TERMS_OF_SERVICE_URL "https://plombaro.example/terms.html"
#endif

// The consent steps of the start-up, in their order: remote configuration, the host's consent
// form (at most once every two days), ads, then the terms dialog for EU players who have not yet
// accepted it, and finally entering the game.
class ConsentGate {
public:
    // Shows the terms dialog; the dialog runs `accepted` when the player accepts.
    using ShowTerms = std::function<void(std::function<void()> accepted)>;

    static void run(ShowTerms showTerms, std::function<void()> enterGame);
    // The player refused the terms: "not_accept" is sent and the application ends.
    static void refuseTerms();

    static constexpr const char* kPrivacyPolicyUrl = PLOMBARO_PRIVACY_POLICY_URL;
    static constexpr const char* kTermsOfServiceUrl = PLOMBARO_TERMS_OF_SERVICE_URL;
};
