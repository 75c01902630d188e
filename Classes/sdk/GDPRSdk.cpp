/*
 * Passes consent questions to the host and turns its later answer into one call of a stored
 * callback. startGDPR and updateGDPR differ only in the host method they name; both go through
 * ask, which keeps the callback and starts a timer. Whichever comes first, the host's answer or
 * the timer, takes the callback in onGDPRShowed, so the other finds nothing pending.
 */
#include "sdk/GDPRSdk.h"

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/Scheduler.h"
#include "sdk/HostClasses.h"

namespace {
eng::HostBridge& host() {
    return eng::HostBridge::instance();
}
constexpr const char* kTimeoutKey = "consent_answer_timeout";
}  // namespace

GDPRSdk* GDPRSdk::getInstance() {
    return eng::Singleton<GDPRSdk>::get();
}

void GDPRSdk::setURL(const std::string& privacyPolicy, const std::string& termsOfService) {
    host().callStaticVoidMethod(host_class::kGdprSdk, "setURL", "(Ljava/lang/String;Ljava/lang/String;)V",
                                {eng::Value(privacyPolicy), eng::Value(termsOfService)});
}

bool GDPRSdk::isGDPRCountry() {
    return host().callStaticBooleanMethod(host_class::kGdprSdk, "isGDPRCountry", "()Z");
}

int GDPRSdk::getAdLevels() {
    return host().callStaticIntMethod(host_class::kGdprSdk, "getAdLevels", "()I");
}

bool GDPRSdk::hasShowedThisTime() {
    return host().callStaticBooleanMethod(host_class::kGdprSdk, "hasShowedThisTime", "()Z");
}

void GDPRSdk::setDebug(bool) {}

void GDPRSdk::startGDPR(ConsentCallback callback) {
    ask("startGDPR", std::move(callback));
}

void GDPRSdk::updateGDPR(ConsentCallback callback) {
    ask("updateGDPR", std::move(callback));
}

void GDPRSdk::ask(const char* method, ConsentCallback callback) {
    if (!isGDPRCountry()) {
        if (callback) callback(true);
        return;
    }
    // Callback and timer are in place before the host is called, so an answer given during that
    // call still finds them. A second request replaces the first one's callback, which then never
    // runs.
    pending_ = std::move(callback);
    eng::Director::getInstance()->getScheduler()->schedule(
        [this](float) {
            eng::log("GDPRSdk: the consent form got no answer from the host in %.0f s, counted as refused",
                     kAnswerTimeout);
            onGDPRShowed(false);
        },
        this, 0.f, 0, kAnswerTimeout, false, kTimeoutKey);
    host().callStaticVoidMethod(host_class::kGdprSdk, method, "()V");
}

void GDPRSdk::cancelPending() {
    pending_ = nullptr;
    eng::Director::getInstance()->getScheduler()->unschedule(kTimeoutKey, this);
}

void GDPRSdk::onGDPRShowed(bool accepted) {
    eng::Director::getInstance()->getScheduler()->unschedule(kTimeoutKey, this);
    if (!pending_) return;
    // Emptied before the call, so the callback may start another request without its new pending
    // callback being wiped afterwards.
    ConsentCallback callback = std::move(pending_);
    pending_ = nullptr;
    callback(accepted);
}
