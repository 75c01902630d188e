/*
 * Answers the game's device queries and actions by registering one lambda per host method in the
 * constructor. Queries are answered at once, from the configuration or with fixed text. Most
 * actions have no real effect: act() logs a line and keeps it, so a test can read back what the
 * game asked for. Erasing the local store and ending the application do real work as well, and
 * both are recorded before that work starts.
 */
#include "host/services/DeviceService.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "host/services/DesktopServices.h"

namespace host {

namespace {
// RemoteConfigService registers its methods under this same path, so a "missing" entry naming the
// whole class removes those answers too, not just the ones here.
constexpr const char* kUtils = "org/zentrix/cpp/utils/UtilsJniHelper";
constexpr const char* kApp = "org/zentrix/cpp/AppHelper";

// Guards the index, so a call with too few arguments gets the fallback text instead of a read past
// the end.
std::string arg(const eng::ValueVector& args, size_t i) {
    return i < args.size() ? args[i].asString() : "";
}
}  // namespace

// The lambdas capture `this` and read the configuration when called, so a test that changes the
// country or version between calls sees the new value in the next answer.
DeviceService::DeviceService(DesktopServices& services) : services_(services) {
    using eng::Value;
    using Args = const eng::ValueVector&;
    // JNI notation for one String argument and no result; the signature is part of what a method
    // is registered under, so it has to match the game's call exactly.
    const char* S1 = "(Ljava/lang/String;)V";
    services.registerMethod(kUtils, "setPlacement", S1, [this](Args a) {
        placement_ = arg(a, 0);
        return Value();
    });
    services.registerMethod(kUtils, "getAppVersion", "()Ljava/lang/String;",
                            [this](Args) { return Value(services_.config().appVersion); });
    services.registerMethod(kUtils, "getAppEnvInfo", "()Ljava/lang/String;", [this](Args) {
        return Value("desktop; version " + services_.config().appVersion + "; country " +
                     services_.config().country);
    });
    services.registerMethod(kUtils, "getCurThreadName", "()Ljava/lang/String;",
                            [](Args) { return Value("main"); });
    services.registerMethod(kUtils, "getMemoryInfo", "()Ljava/lang/String;",
                            [](Args) { return Value("desktop: no memory limit"); });
    services.registerMethod(kUtils, "isLowEndPhone", "()Z",
                            [this](Args) { return Value(services_.config().lowEndPhone); });
    // Only logged, not passed to act(), so debug lines don't appear among the recorded actions.
    services.registerMethod(kUtils, "logDebug", S1, [](Args a) {
        eng::log("host debug: %s", arg(a, 0).c_str());
        return Value();
    });
    services.registerMethod(kUtils, "doAlert", S1, [this](Args a) {
        act("doAlert " + arg(a, 0));
        return Value();
    });
    services.registerMethod(
        kUtils, "sendEmail", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", [this](Args a) {
            act("sendEmail to " + arg(a, 0) + " subject " + arg(a, 1) + " body " + arg(a, 2));
            return Value();
        });
    services.registerMethod(kUtils, "doShareText", "(Ljava/lang/String;Ljava/lang/String;)V", [this](Args a) {
        act("doShareText " + arg(a, 0) + ": " + arg(a, 1));
        return Value();
    });
    services.registerMethod(kUtils, "doShareImage",
                            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", [this](Args a) {
                                act("doShareImage " + arg(a, 0) + " " + arg(a, 1) + " " + arg(a, 2));
                                return Value();
                            });
    // A call without an argument is recorded as "doRate false".
    services.registerMethod(kUtils, "doRate", "(Z)V", [this](Args a) {
        act(std::string("doRate ") + (!a.empty() && a[0].asBool() ? "true" : "false"));
        return Value();
    });
    services.registerMethod(kUtils, "openWebUrl", S1, [this](Args a) {
        act("openWebUrl " + arg(a, 0));
        return Value();
    });
    services.registerMethod(kUtils, "clearLogFile", "()V", [this](Args) {
        act("clearLogFile", true);
        return Value();
    });
    services.registerMethod(kUtils, "deleteLocalUserData", "()V", [this](Args) {
        act("deleteLocalUserData");
        eraseLocalStore();
        return Value();
    });
    services.registerMethod(kApp, "getCountryCode", "()Ljava/lang/String;",
                            [this](Args) { return Value(services_.config().country); });
    services.registerMethod(kApp, "endApplication", "()V", [this](Args) {
        act("endApplication");
        services_.requestQuit();
        return Value();
    });
}

// The path has to be read first, because it comes from the instance that is destroyed next.
// Closing before removing keeps the old instance from using files that are gone.
void DeviceService::eraseLocalStore() {
    // As a phone erases the app's data: the store is closed, its files removed, and the next use
    // opens an empty one in the same folder.
    std::string path = eng::UserDefault::getInstance()->getStorePath();
    eng::UserDefault::destroyInstance();
    if (path.empty()) return;
    // The suffixes include those SQLite uses for its side files: a store at "game.db" may have
    // "game.db-wal", "game.db-shm" or "game.db-journal" beside it. Files that don't exist make
    // remove() fail, which is ignored.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
}

// `developer` changes only the log used; the line is added to actions_ either way.
void DeviceService::act(const std::string& line, bool developer) {
    if (developer)
        eng::logDebug("host: %s", line.c_str());
    else
        eng::log("host: %s", line.c_str());
    actions_.push_back(line);
}

}  // namespace host
