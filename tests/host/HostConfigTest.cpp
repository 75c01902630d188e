// The --host-config file: every outcome can be set, and a bad file leaves the defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/services/HostConfig.h"

namespace {

using host::HostConfig;

TEST(HostConfigFile, ReadsEveryOutcome) {
    HostConfig c;
    std::string error;
    std::vector<std::string> warnings;
    // Sets fields in each section of the file, so a key that is no longer read shows up below as a
    // default value or as a warning.
    ASSERT_TRUE(HostConfig::parse(R"({
        "answerDelay": 0.5, "adsInit": "never",
        "reward": {"load": "failed", "show": "cancelled", "background": "answer_in_background", "seconds": 2},
        "interstitial": {"show": "never", "closeCode": 4, "background": "answer_after_return", "autoReload": false},
        "banner": {"load": "never", "failCode": 9}, "bannerHeight": 150,
        "consent": {"country": "DE", "region": false, "answer": "refuse", "adLevel": 1, "showsForm": false},
        "login": {"result": "fail", "error": 5, "facebookUid": "fb-7", "googleUid": "gp-9"},
        "store": {"result": "never"},
        "device": {"lowEndPhone": true, "appVersion": "2.3"},
        "missing": ["com/tozu/gamesdk/Login/LoginSdk", "org/zentrix/cpp/utils/UtilsJniHelper.getAppEnvInfo"]
    })",
                                  c, error, &warnings))
        << error;
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_FLOAT_EQ(c.answerDelay, 0.5f);
    EXPECT_EQ(c.adsInit, HostConfig::Answer::Never);
    EXPECT_EQ(c.reward.load, HostConfig::Load::Failed);
    EXPECT_EQ(c.reward.show, HostConfig::Show::Cancelled);
    EXPECT_EQ(c.reward.background, HostConfig::Background::AnswerInBackground);
    EXPECT_FLOAT_EQ(c.reward.seconds, 2.f);
    EXPECT_EQ(c.interstitial.show, HostConfig::Show::Never);
    EXPECT_EQ(c.interstitial.closeCode, 4);
    EXPECT_EQ(c.interstitial.background, HostConfig::Background::AnswerAfterReturn);
    EXPECT_FALSE(c.interstitial.autoReload);
    EXPECT_EQ(c.banner.load, HostConfig::Load::Never);
    EXPECT_EQ(c.banner.failCode, 9);
    EXPECT_FLOAT_EQ(c.bannerHeight, 150.f);
    EXPECT_EQ(c.country, "DE");
    // The file's words and flags change form here: region false becomes 0, and both "refuse" for
    // consent and "fail" for login become Answer::No.
    EXPECT_EQ(c.consentRegion, 0);
    EXPECT_EQ(c.consentAnswer, HostConfig::Answer::No);
    EXPECT_EQ(c.adLevel, 1);
    EXPECT_FALSE(c.consentShowsForm);
    EXPECT_EQ(c.loginResult, HostConfig::Answer::No);
    EXPECT_EQ(c.loginError, 5);
    EXPECT_EQ(c.facebookUid, "fb-7");
    EXPECT_EQ(c.googleUid, "gp-9");
    EXPECT_EQ(c.purchaseResult, HostConfig::Answer::Never);
    EXPECT_TRUE(c.lowEndPhone);
    EXPECT_EQ(c.appVersion, "2.3");
    // An entry that names a class alone makes all its methods missing, so "login" matches without
    // being listed. An entry with a method hits that method only, which is why getAppVersion is
    // still there.
    EXPECT_TRUE(c.isMissing("com/tozu/gamesdk/Login/LoginSdk", "login"));
    EXPECT_TRUE(c.isMissing("org/zentrix/cpp/utils/UtilsJniHelper", "getAppEnvInfo"));
    EXPECT_FALSE(c.isMissing("org/zentrix/cpp/utils/UtilsJniHelper", "getAppVersion"));
}

struct BadValue {
    const char* json;
    // Part of the expected warning: the path of the key, such as reward.show, so that the user can
    // find the entry.
    const char* warningFragment;
};
class HostConfigBadValue : public ::testing::TestWithParam<BadValue> {};

TEST_P(HostConfigBadValue, KeepsTheDefaultAndSaysWhy) {
    HostConfig c;
    std::string error;
    std::vector<std::string> warnings;
    // The JSON itself is well formed, so parsing succeeds and the bad entry gives a warning
    // instead of an error.
    ASSERT_TRUE(HostConfig::parse(GetParam().json, c, error, &warnings));
    // Exactly one warning is expected, since each case holds a single mistake.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(GetParam().warningFragment), std::string::npos) << warnings[0];
    HostConfig defaults;
    // The same four fields are compared for each case, so a bad entry must neither change its own
    // field nor disturb the others.
    EXPECT_EQ(c.reward.show, defaults.reward.show);
    EXPECT_EQ(c.country, defaults.country);
    EXPECT_FLOAT_EQ(c.answerDelay, defaults.answerDelay);
    EXPECT_EQ(c.cloudServer, defaults.cloudServer);
}

// Covers an unknown word, a negative time, a wrong type, an unknown key and a section that is not
// an object. A server address is refused if it is not a string, lacks http or https, has no host,
// contains a space or carries a query.
INSTANTIATE_TEST_SUITE_P(Values, HostConfigBadValue,
                         ::testing::Values(BadValue{R"({"reward": {"show": "maybe"}})", "reward.show"},
                                           BadValue{R"({"answerDelay": -1})", "answerDelay"},
                                           BadValue{R"({"consent": {"country": 49}})", "consent.country"},
                                           BadValue{R"({"rewards": {}})", "rewards"},
                                           BadValue{R"({"reward": 3})", "reward"},
                                           BadValue{R"({"cloudServer": 8780})", "cloudServer"},
                                           BadValue{R"({"cloudServer": "127.0.0.1:8780"})", "cloudServer"},
                                           BadValue{R"({"cloudServer": "file:///tmp/saves"})", "cloudServer"},
                                           BadValue{R"({"cloudServer": "http://"})", "cloudServer"},
                                           BadValue{R"({"cloudServer": "http://a b:1"})", "cloudServer"},
                                           BadValue{R"({"cloudServer": "http://h/?uid=1"})", "cloudServer"}));

struct ServerCase {
    const char* json;
    const char* address;
};
class HostConfigCloudServer : public ::testing::TestWithParam<ServerCase> {};

// Trailing slashes are removed however many there are, and the rest of the path stays: "/cloud//"
// becomes "/cloud". Without the key the address is empty and no warning is given.
TEST_P(HostConfigCloudServer, NamesTheGamesServerWithoutATrailingSlash) {
    HostConfig c;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(HostConfig::parse(GetParam().json, c, error, &warnings)) << error;
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(c.cloudServer, GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(Addresses, HostConfigCloudServer,
                         ::testing::Values(ServerCase{"{}", ""},  // the game's own, http://127.0.0.1:8780
                                           ServerCase{R"({"cloudServer": "http://10.0.0.7:9000"})",
                                                      "http://10.0.0.7:9000"},
                                           ServerCase{R"({"cloudServer": "https://saves.example.org/"})",
                                                      "https://saves.example.org"},
                                           ServerCase{R"({"cloudServer": "http://[::1]:8780/cloud//"})",
                                                      "http://[::1]:8780/cloud"}));

TEST(HostConfigFile, AnUnreadableFileOrBadJsonIsRefused) {
    HostConfig c;
    // A value unlike the default, so the last check shows that none of the three failed reads
    // touched the config, not even by resetting it.
    c.country = "kept";
    std::string error;
    EXPECT_FALSE(HostConfig::loadFile("/nonexistent/host.json", c, error));
    // The error must name the path that could not be read.
    EXPECT_NE(error.find("/nonexistent/host.json"), std::string::npos);
    // Valid JSON, but the top level is a list and not an object. The next input is cut off and is
    // not valid JSON at all.
    EXPECT_FALSE(HostConfig::parse("[1, 2]", c, error));
    EXPECT_FALSE(HostConfig::parse("{", c, error));
    EXPECT_EQ(c.country, "kept");
}

}  // namespace
