/*
 * Passes login calls to the host's static methods and keeps the one callback that waits for an
 * answer. login() stores it in pending_ and sets a timer before calling the host; the host's
 * answer and the timer both end in onLogined(), which stops the timer and hands the result on
 * once. Status queries and logout go straight to the host and leave pending_ alone.
 */
#include "sdk/LoginSdk.h"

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
constexpr const char* kTimeoutKey = "login_answer_timeout";
}  // namespace

LoginSdk* LoginSdk::getInstance() {
    return eng::Singleton<LoginSdk>::get();
}

void LoginSdk::login(LoginCallback callback, LoginType type) {
    // The newest caller gets the answer: a login the host never answered (the player backed out of
    // the login screen) must not keep a callback that belongs to a dialog already gone.
    pending_ = std::move(callback);
    auto* scheduler = eng::Director::getInstance()->getScheduler();
    if (pending_) {
        // Interval 0 with repeat 0 makes this fire once, after kAnswerTimeout.
        scheduler->schedule(
            [this, type](float) {
                eng::log("LoginSdk: the login got no answer from the host in %.0f s", kAnswerTimeout);
                onLogined("", type, kNoAnswerError);
            },
            this, 0.f, 0, kAnswerTimeout, false, kTimeoutKey);
    } else {
        scheduler->unschedule(kTimeoutKey, this);
    }
    // Comes last, so an answer given during this call already finds the callback and timer in
    // place.
    host().callStaticVoidMethod(host_class::kLoginSdk, "login", "(I)V", {eng::Value(static_cast<int>(type))});
}

void LoginSdk::cancelPendingLogin() {
    pending_ = nullptr;
    eng::Director::getInstance()->getScheduler()->unschedule(kTimeoutKey, this);
}

void LoginSdk::onLogined(const std::string& uid, LoginType type, ErrorType error) {
    eng::Director::getInstance()->getScheduler()->unschedule(kTimeoutKey, this);
    // An answer that follows a cancel, a timeout or an earlier answer is dropped here.
    if (!pending_) return;
    // pending_ is emptied before the call, so a callback that starts another login() keeps its new
    // callback; clearing afterwards would erase it.
    LoginCallback callback = std::move(pending_);
    pending_ = nullptr;
    callback(uid, type, error);
}

bool LoginSdk::checkLogined(LoginType type) {
    return host().callStaticBooleanMethod(host_class::kLoginSdk, "checkLogined", "(I)Z",
                                          {eng::Value(static_cast<int>(type))});
}

void LoginSdk::checkLogined(LoginType, LoginCallback) {}

std::string LoginSdk::getUid(LoginType type) {
    return host().callStaticStringMethod(host_class::kLoginSdk, "getUid", "(I)Ljava/lang/String;",
                                         {eng::Value(static_cast<int>(type))});
}

void LoginSdk::logout(LoginType type) {
    host().callStaticVoidMethod(host_class::kLoginSdk, "logout", "(I)V",
                                {eng::Value(static_cast<int>(type))});
}

void LoginSdk::deleteAccount(LoginType) {}
