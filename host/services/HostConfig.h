#pragma once

#include <map>
#include <string>
#include <vector>

namespace host {

// Every outcome the desktop host gives the game's host calls: how ads load and end, the consent
// country and answer, the login result, device answers and which host methods are missing. Read
// from the JSON file of --host-config; every field has a default, so an empty file is valid:
//   {"answerDelay": 0.1, "adsInit": "ok" | "never",
//    "reward":       {"load": "filled" | "failed" | "never", "show": "viewed" | "cancelled" | "never",
//                     "background": "none" | "answer_in_background" | "answer_after_return",
//                     "seconds": 3, "autoReload": true},
//    "interstitial": {"load": ..., "show": "closed" | "never", "closeCode": 0, "background": ..., ...},
//    "banner":       {"load": ..., "failCode": 3}, "bannerHeight": 100,
//    "consent": {"country": "de", "region": true, "answer": "accept" | "refuse" | "never",
//                "adLevel": 2, "showsForm": true},
//    "login": {"result": "ok" | "fail" | "never", "error": 1, "facebookUid": "...", "googleUid": "...",
//              "appleUid": "..."},
//    "store": {"result": "ok" | "fail" | "never", "failCode": 1, "prices": {"coins_1000": "$0.99"}},
//    "device": {"lowEndPhone": false, "appVersion": "1.0.0"},
//    "cloudServer": "http://127.0.0.1:8780",
//    "missing": ["com/tozu/gamesdk/AdSdk/AdSdk", "org/zentrix/cpp/utils/UtilsJniHelper.getAppEnvInfo"]}
struct HostConfig {
    enum class Load { Filled, Failed, Never };
    enum class Show { Finished, Cancelled, Never };  // rewarded: viewed / cancelled; interstitial: closed
    // Going to the background during a shown ad: the answer comes while the game is in the
    // background (then it returns), or the game returns first and the answer follows.
    enum class Background { None, AnswerInBackground, AnswerAfterReturn };
    enum class Answer { Yes, No, Never };

    struct AdFormat {
        Load load = Load::Filled;
        Show show = Show::Finished;
        Background background = Background::None;
        float seconds = 3.f;     // how long the stand-in ad stays on screen
        int closeCode = 0;       // interstitial close code
        int failCode = 3;        // banner load failure code
        bool autoReload = true;  // a new ad is loaded after each show
    };

    float answerDelay = 0.1f;  // seconds before the host answers a call
    Answer adsInit = Answer::Yes;
    AdFormat reward, interstitial, banner;
    float bannerHeight = 100.f;  // pixels

    std::string country = "us";
    int consentRegion = -1;  // -1: the country decides; 0 / 1 forced
    Answer consentAnswer = Answer::Yes;
    bool consentShowsForm = true;  // false: the host answers without having shown its form
    int adLevel = 2;

    Answer loginResult = Answer::Yes;
    int loginError = 1;
    std::string facebookUid = "fb-desktop-player";
    std::string googleUid = "gp-desktop-player";
    std::string appleUid = "ios-desktop-player";

    Answer purchaseResult = Answer::Yes;
    int purchaseFailCode = 1;
    // The localised price the store lists for a product id, as a store console would set them;
    // products without one get a made-up price.
    std::map<std::string, std::string> storePrices = {
        {"bundle_beginner1", "$0.99"}, {"bundle_1", "$4.99"},    {"bundle_2", "$9.99"},
        {"coins_1000", "$0.99"},       {"coins_10000", "$7.99"}, {"coins_20000", "$14.99"},
        {"coins_30000", "$19.99"}};
    // The title the store gives a product in its purchase answers; products without one are named by id.
    std::map<std::string, std::string> storeTitles = {
        {"bundle_beginner1", "Starter Pack"}, {"bundle_1", "Booster Bundle"},
        {"bundle_2", "Mega Bundle"},          {"coins_1000", "1,000 Coins"},
        {"coins_10000", "10,000 Coins"},      {"coins_20000", "20,000 Coins"},
        {"coins_30000", "30,000 Coins"}};

    bool lowEndPhone = false;
    std::string appVersion = "1.0.0";

    // The cloud-save server's base address ("http://" or "https://", a host and port, no query);
    // empty keeps the game's own, http://127.0.0.1:8780.
    std::string cloudServer;

    // Host classes ("org/zentrix/cpp/utils/UtilsJniHelper") or single methods
    // ("org/zentrix/cpp/utils/UtilsJniHelper.getAppEnvInfo") the desktop host does not serve.
    std::vector<std::string> missing;

    // Reads a config file; on an unreadable file or bad JSON answers false with a reason and
    // leaves `config` at its defaults. Unknown keys and bad values are reported in `warnings`
    // and keep their defaults.
    static bool loadFile(const std::string& path, HostConfig& config, std::string& error,
                         std::vector<std::string>* warnings = nullptr);
    static bool parse(const std::string& json, HostConfig& config, std::string& error,
                      std::vector<std::string>* warnings = nullptr);

    bool isMissing(const std::string& classPath, const std::string& method) const;
};

}  // namespace host
