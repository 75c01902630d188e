/*
 * Turns JSON text into a HostConfig by laying the recognised keys over a fresh set of defaults.
 * loadFile() reads the whole file and hands it to parse(), which works on a local copy and assigns
 * the caller's config only at the end. Only an unreadable file or a root that isn't a JSON object
 * fails; a bad value inside costs a warning and leaves its default. isMissing() later answers
 * lookups against the parsed list.
 */
#include "host/services/HostConfig.h"

#include <rapidjson/document.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/base/JsonParse.h"

namespace host {

namespace {

using Json = rapidjson::Value;

// Typed access to optional keys. In the value readers an absent key changes nothing silently,
// while a value of the wrong kind adds a warning and leaves `out` as it was, so `out` must already
// hold its default. HasMember() comes first each time because RapidJSON's operator[] requires the
// member to exist.
struct Reader {
    std::vector<std::string>* warnings;

    // `warnings` may be null, in which case problems are dropped and parsing goes on just the
    // same.
    void warn(const std::string& text) const {
        if (warnings) warnings->push_back(text);
    }

    // The match is exact and case-sensitive, against the words of this one key: "refuse" is known
    // for the consent answer but gets a warning as a login result. A value that isn't a string
    // ends at the same warning.
    template <typename E>
    void choice(const Json& obj, const char* key, const std::map<std::string, E>& names, E& out,
                const std::string& where) const {
        if (!obj.HasMember(key)) return;
        const Json& v = obj[key];
        if (v.IsString()) {
            auto it = names.find(v.GetString());
            if (it != names.end()) {
                out = it->second;
                return;
            }
        }
        warn(where + "." + key + ": not one of the known values, default kept");
    }
    void number(const Json& obj, const char* key, float& out, const std::string& where) const {
        if (!obj.HasMember(key)) return;
        // Accepts whole and fractional numbers, so both 3 and 0.1 work; zero is allowed and
        // negatives are refused.
        if (obj[key].IsNumber() && obj[key].GetDouble() >= 0) {
            out = static_cast<float>(obj[key].GetDouble());
        } else {
            warn(where + "." + key + ": not a number of seconds, default kept");
        }
    }
    void integer(const Json& obj, const char* key, int& out, const std::string& where) const {
        if (!obj.HasMember(key)) return;
        // IsInt() refuses 3.0 and anything outside the 32-bit range, while negative integers pass.
        if (obj[key].IsInt()) {
            out = obj[key].GetInt();
        } else {
            warn(where + "." + key + ": not an integer, default kept");
        }
    }
    void flag(const Json& obj, const char* key, bool& out, const std::string& where) const {
        if (!obj.HasMember(key)) return;
        if (obj[key].IsBool()) {
            out = obj[key].GetBool();
        } else {
            warn(where + "." + key + ": not true or false, default kept");
        }
    }
    void text(const Json& obj, const char* key, std::string& out, const std::string& where) const {
        if (!obj.HasMember(key)) return;
        if (obj[key].IsString()) {
            out = obj[key].GetString();
        } else {
            warn(where + "." + key + ": not a string, default kept");
        }
    }
    // Null means absent or not an object, and only the second case warns. The pointer refers into
    // the parsed document, so it is valid only while that document lives.
    const Json* object(const Json& obj, const char* key) const {
        if (!obj.HasMember(key)) return nullptr;
        if (!obj[key].IsObject()) {
            warn(std::string(key) + ": not an object, ignored");
            return nullptr;
        }
        return &obj[key];
    }
};

const std::map<std::string, HostConfig::Load> kLoads = {{"filled", HostConfig::Load::Filled},
                                                        {"failed", HostConfig::Load::Failed},
                                                        {"never", HostConfig::Load::Never}};
const std::map<std::string, HostConfig::Background> kBackgrounds = {
    {"none", HostConfig::Background::None},
    {"answer_in_background", HostConfig::Background::AnswerInBackground},
    {"answer_after_return", HostConfig::Background::AnswerAfterReturn}};
// There is no word for Answer::No here, so "fail" is reported and the default stays.
const std::map<std::string, HostConfig::Answer> kInitAnswers = {{"ok", HostConfig::Answer::Yes},
                                                                {"never", HostConfig::Answer::Never}};
const std::map<std::string, HostConfig::Answer> kConsentAnswers = {{"accept", HostConfig::Answer::Yes},
                                                                   {"refuse", HostConfig::Answer::No},
                                                                   {"never", HostConfig::Answer::Never}};
// Shared by the login and store results.
const std::map<std::string, HostConfig::Answer> kResults = {
    {"ok", HostConfig::Answer::Yes}, {"fail", HostConfig::Answer::No}, {"never", HostConfig::Answer::Never}};

// `shows` is passed in because the formats use different words for one outcome: "viewed" for a
// reward and "closed" for an interstitial both mean Show::Finished. `key` also serves as the
// prefix in warnings, as in "reward.load".
void readFormat(const Reader& r, const Json& root, const char* key,
                const std::map<std::string, HostConfig::Show>& shows, HostConfig::AdFormat& f) {
    const Json* obj = r.object(root, key);
    if (!obj) return;
    r.choice(*obj, "load", kLoads, f.load, key);
    r.choice(*obj, "show", shows, f.show, key);
    r.choice(*obj, "background", kBackgrounds, f.background, key);
    r.number(*obj, "seconds", f.seconds, key);
    r.integer(*obj, "closeCode", f.closeCode, key);
    r.integer(*obj, "failCode", f.failCode, key);
    r.flag(*obj, "autoReload", f.autoReload, key);
}

// A web address the game's HTTP client can reach: http or https, a host, no white space, query
// or fragment. Trailing slashes are dropped, as the game adds its own paths.
bool serverAddress(const std::string& text, std::string& out) {
    std::string rest;
    for (const char* scheme : {"http://", "https://"}) {
        if (text.rfind(scheme, 0) == 0) rest = text.substr(std::string(scheme).size());
    }
    if (rest.empty() || rest[0] == '/' || rest[0] == ':') return false;
    // The unsigned type makes bytes above 0x7f compare as large values, so non-ASCII text is
    // refused along with control characters and spaces.
    for (unsigned char c : text) {
        if (c <= ' ' || c >= 0x7f || c == '?' || c == '#' || c == '\\' || c == '"') return false;
    }
    // Written only once every check has passed, so a refused address leaves the previous value.
    // The trimming below can't reach the scheme, because the host is known not to begin with a
    // slash.
    out = text;
    while (!out.empty() && out.back() == '/') out.pop_back();
    return true;
}

}  // namespace

bool HostConfig::parse(const std::string& json, HostConfig& config, std::string& error,
                       std::vector<std::string>* warnings) {
    rapidjson::Document doc;
    // Valid JSON with another root, such as a list, is refused too; "{}" is accepted and gives
    // plain defaults.
    if (!eng::parseJson(doc, json.c_str(), json.size()) || !doc.IsObject()) {
        error = "not a JSON object";
        return false;
    }
    // Starts from defaults, not from the caller's values, so parsing a second text replaces the
    // first configuration instead of adding to it.
    HostConfig c;
    Reader r{warnings};
    r.number(doc, "answerDelay", c.answerDelay, "config");
    r.choice(doc, "adsInit", kInitAnswers, c.adsInit, "config");
    readFormat(r, doc, "reward",
               {{"viewed", Show::Finished}, {"cancelled", Show::Cancelled}, {"never", Show::Never}},
               c.reward);
    readFormat(r, doc, "interstitial", {{"closed", Show::Finished}, {"never", Show::Never}}, c.interstitial);
    // A banner has no show outcome: with an empty word list, any "show" given for it is reported
    // and ignored.
    readFormat(r, doc, "banner", {}, c.banner);
    r.number(doc, "bannerHeight", c.bannerHeight, "config");
    if (const Json* consent = r.object(doc, "consent")) {
        r.text(*consent, "country", c.country, "consent");
        // consentRegion has three states, so it can't be read straight into a bool. true gives 1
        // and false gives 0; the second type check keeps a bad value such as "yes" at -1 instead
        // of turning it into 0.
        if (consent->HasMember("region")) {
            bool region = false;
            r.flag(*consent, "region", region, "consent");
            if ((*consent)["region"].IsBool()) c.consentRegion = region ? 1 : 0;
        }
        r.choice(*consent, "answer", kConsentAnswers, c.consentAnswer, "consent");
        r.integer(*consent, "adLevel", c.adLevel, "consent");
        r.flag(*consent, "showsForm", c.consentShowsForm, "consent");
    }
    if (const Json* login = r.object(doc, "login")) {
        r.choice(*login, "result", kResults, c.loginResult, "login");
        r.integer(*login, "error", c.loginError, "login");
        r.text(*login, "facebookUid", c.facebookUid, "login");
        r.text(*login, "googleUid", c.googleUid, "login");
        r.text(*login, "appleUid", c.appleUid, "login");
    }
    if (const Json* store = r.object(doc, "store")) {
        r.choice(*store, "result", kResults, c.purchaseResult, "store");
        r.integer(*store, "failCode", c.purchaseFailCode, "store");
        if (store->HasMember("prices")) {
            const Json& prices = (*store)["prices"];
            if (prices.IsObject()) {
                // Prices merge into the built-in map: {"coins_1000": "$1.99"} replaces that one
                // price, new ids are added, and the other defaults remain. The text is taken as it
                // is, without checking its format.
                for (auto p = prices.MemberBegin(); p != prices.MemberEnd(); ++p) {
                    if (p->value.IsString())
                        c.storePrices[p->name.GetString()] = p->value.GetString();
                    else
                        r.warn(std::string("store: the price of ") + p->name.GetString() +
                               " is not a text, ignored");
                }
            } else {
                r.warn("store: prices is not an object, ignored");
            }
        }
    }
    if (const Json* device = r.object(doc, "device")) {
        r.flag(*device, "lowEndPhone", c.lowEndPhone, "device");
        r.text(*device, "appVersion", c.appVersion, "device");
    }
    if (doc.HasMember("cloudServer")) {
        const Json& v = doc["cloudServer"];
        // Passing the length keeps any embedded null character in the text, where serverAddress()
        // refuses it instead of seeing a shortened address.
        if (!v.IsString() || !serverAddress(std::string(v.GetString(), v.GetStringLength()), c.cloudServer)) {
            r.warn("config.cloudServer: not an http:// or https:// address, the game's own kept");
        }
    }
    if (doc.HasMember("missing")) {
        if (doc["missing"].IsArray()) {
            for (const auto& entry : doc["missing"].GetArray()) {
                // Entries aren't checked against the methods that exist; a misspelt one simply
                // matches nothing in isMissing().
                if (entry.IsString())
                    c.missing.emplace_back(entry.GetString());
                else
                    r.warn("missing: an entry that is not a string, ignored");
            }
        } else {
            r.warn("missing: not a list, ignored");
        }
    }
    // Keep this list in step with the keys read above: a key read but not listed would take effect
    // and still be reported as unknown. Only the top level is checked, so an unknown key inside
    // "consent" or "login" goes unreported.
    static const char* const kKnown[] = {"answerDelay", "adsInit",      "reward",  "interstitial",
                                         "banner",      "bannerHeight", "consent", "login",
                                         "store",       "device",       "missing", "cloudServer"};
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        bool known = false;
        for (const char* k : kKnown) known = known || it->name == k;
        if (!known) r.warn(std::string("unknown key \"") + it->name.GetString() + "\", ignored");
    }
    // The only write to the caller's config; the failure return above leaves it untouched.
    config = c;
    return true;
}

bool HostConfig::loadFile(const std::string& path, HostConfig& config, std::string& error,
                          std::vector<std::string>* warnings) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), config, error, warnings)) {
        // Puts the path before the parser's reason, as in "host.json: not a JSON object".
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Matches whole strings only: "a/B" covers every method of that class, "a/B.run" covers just run,
// and "a" covers neither.
bool HostConfig::isMissing(const std::string& classPath, const std::string& method) const {
    for (const std::string& entry : missing) {
        if (entry == classPath || entry == classPath + "." + method) return true;
    }
    return false;
}

}  // namespace host
