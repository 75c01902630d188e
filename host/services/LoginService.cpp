/*
 * Simulates account logins for three platforms, numbered 0 to 2. A login call returns at once and
 * its outcome reaches the game later through the native callback, while the status, user id and
 * logout calls take effect immediately. All of them share the loggedIn_ flags, which only a
 * successful delayed answer sets.
 */
#include "host/services/LoginService.h"

#include "engine/base/Log.h"
#include "host/services/DesktopServices.h"
#include "sdk/HostNatives.h"

namespace host {

namespace {
constexpr const char* kLogin = "com/tozu/gamesdk/Login/LoginSdk";
// Guards the index into loggedIn_; the -1 that typeOf() gives for a call without arguments fails
// here.
bool validType(int type) {
    return type >= 0 && type <= 2;
}
int typeOf(const eng::ValueVector& args) {
    return args.empty() ? -1 : args[0].asInt();
}
}  // namespace

LoginService::LoginService(DesktopServices& services) : services_(services) {
    services.registerMethod(kLogin, "login", "(I)V", [this](const eng::ValueVector& args) {
        int type = typeOf(args);
        const HostConfig& c = services_.config();
        eng::log("host: login with platform %d", type);
        // Nothing is scheduled, so the game waits without any callback.
        if (c.loginResult == HostConfig::Answer::Never) return eng::Value();
        // An unknown platform fails even when the configuration says success: type 5 with the
        // default settings is answered with error 1.
        bool ok = c.loginResult == HostConfig::Answer::Yes && validType(type);
        std::string uid = ok ? uidOf(type) : "";
        int error = ok ? 0 : c.loginError;
        // Outcome, id and error are captured by value, so changing the configuration during the
        // delay doesn't alter an answer already under way.
        services_.later(c.answerDelay, [this, uid, type, error, ok] {
            // Set before the callback, so checkLogined is already true if the game asks from
            // inside it. A failed login leaves the flag unchanged.
            if (ok) loggedIn_[type] = true;
            host_native::LoginSdk_onLoginedNative(uid, type, error);
        });
        return eng::Value();
    });
    services.registerMethod(kLogin, "checkLogined", "(I)Z", [this](const eng::ValueVector& args) {
        return eng::Value(isLoggedIn(typeOf(args)));
    });
    services.registerMethod(kLogin, "getUid", "(I)Ljava/lang/String;", [this](const eng::ValueVector& args) {
        int type = typeOf(args);
        // The id comes from the current configuration, not from the one in force at login.
        return eng::Value(isLoggedIn(type) ? uidOf(type) : std::string());
    });
    services.registerMethod(kLogin, "logout", "(I)V", [this](const eng::ValueVector& args) {
        int type = typeOf(args);
        if (validType(type)) loggedIn_[type] = false;
        eng::log("host: logout from platform %d", type);
        return eng::Value();
    });
}

bool LoginService::isLoggedIn(int loginType) const {
    // The range check must come first, since it stops the array from being read out of bounds.
    return validType(loginType) && loggedIn_[loginType];
}

// Doesn't look at the login state, because the login answer needs the id before the flag is set.
std::string LoginService::uidOf(int loginType) const {
    const HostConfig& c = services_.config();
    switch (loginType) {
        case 0:
            return c.appleUid;
        case 1:
            return c.facebookUid;
        case 2:
            return c.googleUid;
    }
    return "";
}

}  // namespace host
