#pragma once

#include <functional>
#include <string>

#include "engine/base/Singleton.h"

// The bridge to the host's consent form (ad personalisation consent in consent regions).
class GDPRSdk {
public:
    using ConsentCallback = std::function<void(bool accepted)>;

    static GDPRSdk* getInstance();

    void setURL(const std::string& privacyPolicy, const std::string& termsOfService);
    bool isGDPRCountry();
    int getAdLevels();  // 2 = full consent
    bool hasShowedThisTime();
    void setDebug(bool flag);  // does nothing

    // In a consent region the callback becomes the one pending consent callback and the host shows
    // its form; elsewhere the callback runs at once with true.
    void startGDPR(ConsentCallback callback);
    void updateGDPR(ConsentCallback callback);
    void onGDPRShowed(bool accepted);  // the host's answer: runs the pending callback once
    void cancelPending();
    bool hasPending() const { return static_cast<bool>(pending_); }

    // A form the host never answers ends as refused after this many seconds of game time, so the
    // start-up and the settings screen never wait forever.
    static constexpr float kAnswerTimeout = 60.f;

private:
    friend class eng::Singleton<GDPRSdk>;
    GDPRSdk() = default;
    void ask(const char* method, ConsentCallback callback);
    ConsentCallback pending_;
};
