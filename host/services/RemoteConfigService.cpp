/*
 * Serves remote configuration values from built-in defaults overlaid with a JSON file in the data
 * folder. Values load on the first query or whenever the game calls initRemoteConfig, which
 * rereads the file and then reports completion after the configured delay. Both getters read the
 * same values_ map, and loaded_ keeps them from reading the file again on every query.
 */
#include "host/services/RemoteConfigService.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "host/services/DesktopServices.h"
#include "sdk/HostNatives.h"

namespace host {

namespace {
constexpr const char* kUtils = "org/zentrix/cpp/utils/UtilsJniHelper";

// The type of each default matters, because integer() answers only entries stored as integers.
std::map<std::string, eng::Value> defaults() {
    return {{"AD_interval", eng::Value(240)},           {"AD_banner_showlevel", eng::Value(3)},
            {"AD_fullscreen_showlevel", eng::Value(3)}, {"enable_course_opening", eng::Value(0)},
            {"reward_double_level", eng::Value(0)},     {"level_test", eng::Value("")},
            {"bg_img", eng::Value("02012345678")}};
}
}  // namespace

// The file is read on first use, not here: the binary installs the host before the data folder of
// its command line is in place.
RemoteConfigService::RemoteConfigService(DesktopServices& services) : services_(services) {
    // The values are reloaded before the callback is scheduled, so they are in place when the game
    // is told. The callback also comes when the file is absent or malformed, with the defaults in
    // force.
    services.registerMethod(kUtils, "initRemoteConfig", "()V", [this](const eng::ValueVector&) {
        reload();
        services_.later(services_.config().answerDelay,
                        [] { host_native::FirebaseSdk_onRemoteConfigLoadedNative(); });
        return eng::Value();
    });
    services.registerMethod(kUtils, "getRemoteString", "(Ljava/lang/String;)Ljava/lang/String;",
                            [this](const eng::ValueVector& args) {
                                return eng::Value(string(args.empty() ? "" : args[0].asString()));
                            });
    services.registerMethod(kUtils, "getRemoteInteger", "(Ljava/lang/String;)I",
                            [this](const eng::ValueVector& args) {
                                return eng::Value(integer(args.empty() ? "" : args[0].asString()));
                            });
}

void RemoteConfigService::reload() {
    // Set before anything can fail, so a missing or bad file counts as loaded and isn't tried
    // again on each query.
    loaded_ = true;
    // Starting over from the defaults means a key since removed from the file falls back to its
    // default or disappears.
    values_ = defaults();
    std::string path = services_.dataPath(kFileName);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Logged once per service, however often the game reloads.
        if (!reportedMissing_)
            eng::log("host: no remote configuration at %s, the defaults are used", path.c_str());
        reportedMissing_ = true;
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    if (!eng::parseJson(doc, text.str()) || !doc.IsObject()) {
        eng::log("host: %s is not a JSON object, the defaults are used", path.c_str());
        return;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const auto& v = it->value;
        std::string key = it->name.GetString();
        // Fractions, booleans and integers beyond 32 bits are ignored, leaving the key's default
        // if it has one. A string replaces an integer default along with its type: "AD_interval":
        // "60" makes integer() answer 0, not 60 or 240.
        if (v.IsInt()) {
            values_[key] = eng::Value(v.GetInt());
        } else if (v.IsString()) {
            values_[key] = eng::Value(std::string(v.GetString(), v.GetStringLength()));
        } else {
            eng::log("host: %s: \"%s\" is neither an integer nor a string, ignored", path.c_str(),
                     key.c_str());
        }
    }
}

// Answers 0 for an unknown key and for a value of another type alike, so callers can't tell these
// from a stored 0.
int RemoteConfigService::integer(const std::string& key) {
    if (!loaded_) reload();
    auto it = values_.find(key);
    if (it == values_.end() || it->second.getType() != eng::Value::Type::INTEGER) return 0;
    return it->second.asInt();
}

// Has no type check, unlike integer(): an integer entry is answered through the value's own
// asString().
std::string RemoteConfigService::string(const std::string& key) {
    if (!loaded_) reload();
    auto it = values_.find(key);
    if (it == values_.end()) return "";
    return it->second.asString();
}

}  // namespace host
