#pragma once

#include <functional>
#include <string>

#include "engine/base/Singleton.h"
#include "sdk/LoginType.h"

// The bridge to the host's account login (Facebook, Google Play, Apple). One login is pending at a
// time; its answer reaches the latest caller.
class LoginSdk {
public:
    using LoginCallback = std::function<void(const std::string& uid, LoginType type, ErrorType error)>;

    static LoginSdk* getInstance();

    // Asks the host to log in. The callback replaces any pending one (an empty one cancels it), so
    // a caller that leaves the screen passes an empty callback and a later answer finds nobody.
    void login(LoginCallback callback, LoginType type);
    void onLogined(const std::string& uid, LoginType type, ErrorType error);  // the host's answer
    void cancelPendingLogin();
    bool hasPendingLogin() const { return static_cast<bool>(pending_); }

    bool checkLogined(LoginType type);
    void checkLogined(LoginType type, LoginCallback callback);  // does nothing
    std::string getUid(LoginType type);
    void logout(LoginType type);
    void deleteAccount(LoginType type);  // does nothing

    // A login the host never answers ends with kNoAnswerError after this many seconds of game time,
    // so a dialog waiting on it is never blocked for good.
    static constexpr float kAnswerTimeout = 120.f;
    static constexpr ErrorType kNoAnswerError = -1;

private:
    friend class eng::Singleton<LoginSdk>;
    LoginSdk() = default;
    LoginCallback pending_;
};
