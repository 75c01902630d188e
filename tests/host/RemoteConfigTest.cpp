// Remote-configuration keys reach the game with the built-in defaults where the host has no value.
#include <cstdio>
#include <string>

#include "HostFixture.h"
#include "engine/platform/UserDefault.h"
#include "host/services/DesktopServices.h"
#include "host/services/RemoteConfigService.h"
#include "sdk/RemoteConfig.h"
#include "sdk/UtilsDelegate.h"

namespace {

class Remote : public HostFixture {
protected:
    // Writes the file the host reads and makes it load the text. An ASSERT in a helper leaves just
    // the helper, so if the file cannot be opened the calling test still goes on.
    void writeConfig(const std::string& json) {
        std::FILE* f = std::fopen((writablePath() + "/" + host::RemoteConfigService::kFileName).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(json.c_str(), f);
        // Closing flushes the buffered text to disk, which must happen before the host is asked to
        // read the file.
        std::fclose(f);
        UtilsDelegate::getInstance()->initRemoteConfig();  // the host reads its file again
    }
};

TEST_F(Remote, WithoutAFileEveryKeyHasItsDefault) {
    EXPECT_EQ(RemoteConfig::adInterval(), 240);
    EXPECT_EQ(RemoteConfig::adBannerShowLevel(), 3);
    EXPECT_EQ(RemoteConfig::adFullscreenShowLevel(), 3);
    EXPECT_EQ(RemoteConfig::enableCourseOpening(), 0);
    EXPECT_EQ(RemoteConfig::rewardDoubleLevel(), 0);
    EXPECT_EQ(RemoteConfig::levelTest(), "");
    EXPECT_EQ(RemoteConfig::bgImg(), "02012345678");
    // Several keys were read above, yet the log holds one line about the file, so the report does
    // not depend on how many keys are asked for.
    EXPECT_EQ(logCount("remote_config.json"), 1) << "the missing file is reported once";
}

TEST_F(Remote, TheFileOverridesTheDefaults) {
    writeConfig(R"({"AD_interval": 90, "AD_banner_showlevel": 7, "enable_course_opening": 1,
                    "level_test": "3,5,8", "bg_img": "0301"})");
    EXPECT_EQ(RemoteConfig::adInterval(), 90);
    EXPECT_EQ(RemoteConfig::adBannerShowLevel(), 7);
    // This key is not in the file, so it keeps its default of 3 while its neighbours change:
    // defaults apply key by key, not to the file as a whole.
    EXPECT_EQ(RemoteConfig::adFullscreenShowLevel(), 3);
    EXPECT_EQ(RemoteConfig::enableCourseOpening(), 1);
    EXPECT_EQ(RemoteConfig::levelTest(), "3,5,8");
    EXPECT_EQ(RemoteConfig::bgImg(), "0301");
    // A key without a built-in default gives zero or an empty string from the bridge.
    EXPECT_EQ(UtilsDelegate::getInstance()->getRemoteInteger("unknown_key"), 0);
    EXPECT_EQ(UtilsDelegate::getInstance()->getRemoteString("unknown_key"), "");
}

TEST_F(Remote, ABrokenFileKeepsTheDefaults) {
    // Text that does not parse counts as no values, so the game sees the same defaults as without
    // a file.
    writeConfig("{ not json");
    EXPECT_EQ(RemoteConfig::adInterval(), 240);
    EXPECT_EQ(RemoteConfig::bgImg(), "02012345678");
}

// One value put into the file and the picture string the game should get for it.
struct BgCase {
    const char* value;
    const char* expected;
};
class BackgroundPicture : public Remote, public ::testing::WithParamInterface<BgCase> {};

TEST_P(BackgroundPicture, OnlyFourToTwentyCharactersAreUsed) {
    writeConfig(std::string("{\"bg_img\": \"") + GetParam().value + "\"}");
    EXPECT_EQ(RemoteConfig::bgImg(), GetParam().expected);
}

// The cases sit on both edges of the range: 3 characters fall back to the default, 4 and 20 are
// used as they are, 21 fall back again, and so does an empty value.
INSTANTIATE_TEST_SUITE_P(Lengths, BackgroundPicture,
                         ::testing::Values(BgCase{"012", "02012345678"}, BgCase{"0123", "0123"},
                                           BgCase{"01234567890123456789", "01234567890123456789"},
                                           BgCase{"012345678901234567890", "02012345678"},
                                           BgCase{"", "02012345678"}));

TEST_F(Remote, WithoutTheUtilityClassTheBridgeAnswersItsDefaults) {
    host::HostConfig c = defaultConfig();
    // An entry with just a class name takes the whole class away from the bridge. The host is
    // installed again because the fixture has already installed one with the default
    // configuration.
    c.missing = {"org/zentrix/cpp/utils/UtilsJniHelper"};
    installHost(c);
    UtilsDelegate* u = UtilsDelegate::getInstance();
    EXPECT_EQ(u->getRemoteInteger("AD_interval"), 0);
    EXPECT_EQ(u->getRemoteString("bg_img"), "");
    EXPECT_EQ(u->getAppEnvInfo(), "null");
    EXPECT_EQ(u->getAppVersion(), "null");
    EXPECT_EQ(u->getMemoryInfo(), "null");
    EXPECT_EQ(u->getCurThreadName(), "null");
    EXPECT_FALSE(u->isLowEndPhone());
    bool done = false;
    // No frame is stepped before the check, so the callback must run inside the call even when the
    // host cannot do the work. A caller waiting for it is not left hanging.
    u->deleteLocalUserData([&] { done = true; });
    EXPECT_TRUE(done);
    // The bridge answered 0 and an empty string for these two keys above; RemoteConfig turns such
    // answers into its own defaults, 240 and the standard picture string.
    EXPECT_EQ(RemoteConfig::adInterval(), 240);
    EXPECT_EQ(RemoteConfig::bgImg(), "02012345678");
}

TEST_F(Remote, OneMissingMethodLeavesTheOthersServed) {
    host::HostConfig c = defaultConfig();
    // An entry with a method after the class name removes that one method, and the others keep
    // answering.
    c.missing = {"org/zentrix/cpp/utils/UtilsJniHelper.getAppEnvInfo"};
    installHost(c);
    EXPECT_EQ(UtilsDelegate::getInstance()->getAppEnvInfo(), "null");
    EXPECT_EQ(UtilsDelegate::getInstance()->getAppVersion(), "1.0.0");
}

TEST_F(Remote, DeletingTheLocalUserDataErasesTheStoreBeforeDone) {
    eng::UserDefault::getInstance()->setIntegerForKey("cur_gold_num", 500);
    bool storeEmptyAtDone = false;
    UtilsDelegate::getInstance()->deleteLocalUserData(
        [&] { storeEmptyAtDone = !eng::UserDefault::getInstance()->hasKey("cur_gold_num"); });
    EXPECT_TRUE(storeEmptyAtDone);
    // Writing after the deletion shows that the store can be used again at once.
    eng::UserDefault::getInstance()->setIntegerForKey("cur_gold_num", 7);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("cur_gold_num", 0), 7)
        << "the new store works";
}

TEST_F(Remote, TheLowEndAnswerNeverReachesTheGame) {
    host::HostConfig c = defaultConfig();
    // The host is set to say yes, so the false below cannot simply be its default answer.
    c.lowEndPhone = true;
    installHost(c);
    EXPECT_FALSE(UtilsDelegate::getInstance()->isLowEndPhone());
}

TEST_F(Remote, ADebugLineIsBoundedAndItsTextIsNeverAFormat) {
    // The text is 5006 characters long and starts with format directives. It is passed as an
    // argument to a plain "%s", so the directives have to come out as ordinary characters.
    std::string hostile = "%s%s%n" + std::string(5000, 'x');
    UtilsDelegate::getInstance()->logDebug("%s", hostile.c_str());
    // Finding the directives unchanged in the log shows that no later stage used the text as a
    // format.
    ASSERT_EQ(logCount("host debug: %s%s%n"), 1);
    for (const std::string& line : logLines()) {
        if (line.find("host debug:") != std::string::npos) {
            // The limit applies to the text after the prefix, with one character of slack.
            EXPECT_LE(line.size(), std::string("host debug: ").size() + UtilsDelegate::kMaxDebugLine + 1);
        }
    }
}

}  // namespace
