/*
 * Drives the ResMgr singleton through timed loads, background choice and language swaps, one
 * simulated frame at a time. The loader tests fill its home, game and common lists, start a load
 * with a recording callback and advance a float clock that stamps the reports. A start call builds
 * its queue from the lists as they stand, so a test sets them first. The background cases are
 * plain static calls and need no frames. The language tests begin in French, switch through
 * MultiLanguageManager and look in the sprite frame cache to see which sheet is up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppUtilsFixture.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/platform/UserDefault.h"

namespace {

using R = ResMgr::ResInfo;

// Numbers run from 0, so 13 with "home" gives res/test/home0.png to res/test/home12.png. The
// prefix keeps the three lists from sharing a path.
std::vector<R> missingPictures(int n, const std::string& prefix) {
    std::vector<R> out;
    for (int i = 0; i < n; ++i)
        out.push_back({ResMgr::kPicture, "res/test/" + prefix + std::to_string(i) + ".png"});
    return out;
}

// The loader against pictures that are not in the tree: each still completes, on the next frame.
class ResourceLoader : public AppUtilsFixture {
protected:
    struct Report {
        float percent;
        float at;  // seconds since the start
        // Read inside the callback, so it is the count at the moment of the report and not at the
        // end of the run.
        int loaded;
    };
    void SetUp() override {
        AppUtilsFixture::SetUp();
        // The expected counts below come from these sizes: 13 + 1 reports for a home load alone,
        // 13 + 3 + 1 when the common list joins it.
        res()->setHomeResInfoVec(missingPictures(13, "home"));
        res()->setGameResInfoVec(missingPictures(26, "game"));
        res()->setCmnResInfoVec(missingPictures(3, "common"));
    }
    ResMgr* res() { return ResMgr::getInstance(); }
    // The callback holds this, so the fixture has to outlive any load that can still call it.
    ResMgr::Progress recorder() {
        return [this](float p) { reports.push_back({p, clock, res()->getLoadedCount()}); };
    }
    void run(float seconds) {
        // The clock is tested before each step, so a run covers at least the time asked for and
        // may pass it by up to a frame. The clock is not reset between calls, which lets a test
        // split one load over several runs.
        for (float end = clock + seconds; clock < end;) {
            clock += kFrame;  // reports made during this frame happen at its end time
            step();
        }
    }
    std::vector<Report> reports;
    float clock = 0.f;
};

TEST_F(ResourceLoader, AHomeLoadReportsEachStepAndOneHundredOnce) {
    res()->startLoadHomeRes(false, recorder());
    run(3.f);
    // Thirteen reports run from 0/13 to 12/13, and the fourteenth is the closing 100.
    ASSERT_EQ(reports.size(), 14u);
    for (size_t i = 0; i < 13; ++i) {
        // A report tells what was finished before it: number 1 reads 100 / 13, about 7.69, with
        // one picture loaded.
        EXPECT_FLOAT_EQ(reports[i].percent, static_cast<float>(i) * 100.f / 13.f) << i;
        EXPECT_EQ(reports[i].loaded, static_cast<int>(i)) << "one resource in flight at a time";
    }
    EXPECT_EQ(
        std::count_if(reports.begin(), reports.end(), [](const Report& r) { return r.percent == 100.f; }), 1);
    EXPECT_FALSE(res()->isLoading());
}

TEST_F(ResourceLoader, HomeTicksEveryThirtiethAfterHalfASecond) {
    // Passing true puts the common list in the queue as well: 13 + 3 resources and the final
    // report make 17.
    res()->startLoadHomeRes(true, recorder());
    run(4.f);
    ASSERT_EQ(reports.size(), 17u);
    // The slack of 1e-4 absorbs the rounding that builds up when kFrame is added to a float many
    // times.
    EXPECT_GE(reports[0].at, 0.5f - 1e-4f);
    EXPECT_LT(reports[0].at, 0.5f + 2 * kFrame);
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].at - reports[i - 1].at, 1.f / 30.f - 1e-4f) << i;
}

TEST_F(ResourceLoader, PlayTicksEveryFrame) {
    res()->startLoadGameRes(false, recorder());
    run(0.5f + 10 * kFrame);
    // Ten frames after the half-second wait are too few for 26 pictures, so the six reports
    // compared here are ordinary ticks and not the end of the load.
    ASSERT_GE(reports.size(), 6u);
    for (size_t i = 1; i < 6; ++i) EXPECT_NEAR(reports[i].at - reports[i - 1].at, kFrame, 1e-4f) << i;
}

TEST_F(ResourceLoader, ANewStartWhileALoadIsInFlightCountsOnlyItsOwnQueue) {
    res()->startLoadHomeRes(false, [](float) {});
    run(0.5f + kFrame);  // the first picture is in flight now
    ASSERT_TRUE(res()->isLoading());
    // The picture requested by the first load can still complete after this second start. If it
    // were counted, the loaded numbers below would run ahead of the report index.
    res()->startLoadHomeRes(false, recorder());
    run(3.f);
    ASSERT_EQ(reports.size(), 14u);
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(reports[i].loaded, static_cast<int>(i)) << i;
    EXPECT_FLOAT_EQ(reports.back().percent, 100.f);
}

TEST_F(ResourceLoader, AnEmptyQueueReportsOneHundred) {
    res()->setHomeResInfoVec({});
    res()->startLoadHomeRes(false, recorder());
    run(1.f);
    // With nothing queued there is no fraction to work out, so the callback still has to hear one
    // 100, or a screen waiting for it would never move on.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].percent, 100.f);
}

TEST_F(ResourceLoader, AClearedCallbackHearsNothingMore) {
    res()->startLoadHomeRes(false, recorder());
    run(0.6f);
    const size_t heard = reports.size();
    // Clearing silences the load without cancelling it: the remaining pictures are still worked
    // through, and isLoading() is false at the end.
    res()->clearProgressCallback();
    run(2.f);
    EXPECT_EQ(reports.size(), heard);
    EXPECT_FALSE(res()->isLoading());
}

TEST_F(ResourceLoader, TheNyanGroupAndBackgroundFollowTheLevel) {
    LevelData level;
    level.targetType = LEVEL_TARGET_NYAN;
    GameData* data = GameData::getInstance(true);
    // GameData is handed the address of a local. The change of targetType further down therefore
    // shows without another set call, and the pointer goes back to null before the level leaves
    // scope.
    data->setLevelData(&level);
    // With 20 levels to a picture, level 25 falls in group (25 - 1) / 20 = 1, the second one,
    // hence gamebg2.jpg.
    data->setCurLevelId(25);
    res()->startLoadGameRes(false, nullptr);
    const auto& queue = res()->getQueue();
    // The start call itself fills the queue, so it can be read before any frame runs. The order is
    // the game list, the four nyan entries, then the background.
    ASSERT_EQ(queue.size(), 26u + 4u + 1u);
    EXPECT_TRUE(std::equal(ResMgr::nyanGroup().begin(), ResMgr::nyanGroup().end(), queue.begin() + 26));
    EXPECT_EQ(queue.back().path, "res/common/img/gamebg2.jpg");

    level.targetType = LEVEL_TARGET_CLEAR;
    res()->startLoadGameRes(true, nullptr);
    // The four nyan entries are gone and the three common ones have come in, while the background
    // stays.
    EXPECT_EQ(res()->getQueue().size(), 26u + 1u + 3u);
    data->setLevelData(nullptr);
}

// Screens swap whole lists: a start unloads the other screen's sheets first.
TEST_F(ResourceLoader, AStartUnloadsTheOtherScreensSheets) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("res/common/plist/lan/english.plist");
    ASSERT_NE(frames->getSpriteFrameByName("res/common/img/lan/english/yes.png"), nullptr);
    // A sheet entry names its path without the .plist ending. Listing it as a game resource is
    // what makes the home start drop it, and the frames are gone as soon as that call returns.
    res()->setGameResInfoVec({{ResMgr::kSheet, "res/common/plist/lan/english"}});
    res()->startLoadHomeRes(false, nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("res/common/img/lan/english/yes.png"), nullptr);
}

TEST_F(ResourceLoader, DeletingASheetNeedsItsFramesEntry) {
    EXPECT_TRUE(res()->delPlistRes("res/common/plist/lan/english"));
    EXPECT_FALSE(res()->delPlistRes("res/test/no_such_sheet"));
    // Unlike a sheet, a picture that does not exist still counts as deleted.
    EXPECT_TRUE(res()->delImageRes("res/test/no_such_picture.png"));
    EXPECT_TRUE(res()->delAudioRes("audio/e_Button"));
}

TEST_F(ResourceLoader, RealSheetsEndUpInTheFrameCache) {
    res()->setHomeResInfoVec({{ResMgr::kSheet, "res/wait/plist/wait"},
                              {ResMgr::kSheet, "res/common/plist/lan/english"},
                              {ResMgr::kPicture, "res/common/img/gamebg1.jpg"}});
    res()->startLoadHomeRes(false, recorder());
    // The 100 comes after the last resource is in, so both caches can be checked as soon as it is
    // heard.
    ASSERT_TRUE(stepUntil([&] { return !reports.empty() && reports.back().percent == 100.f; }));
    EXPECT_NE(
        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("res/common/img/lan/english/yes.png"),
        nullptr);
    EXPECT_NE(eng::TextureCache::getInstance()->getTextureForKey("res/common/img/gamebg1.jpg"), nullptr);
}

struct BgCase {
    std::string rule;
    int level;
    // A char, so that adding it to the path appends the digit itself.
    char picture;
};

class BackgroundRule : public ::testing::TestWithParam<BgCase> {};

TEST_P(BackgroundRule, PicksTheLevelsPicture) {
    const BgCase& c = GetParam();
    EXPECT_EQ(ResMgr::backgroundPicture(c.rule, c.level),
              std::string("res/common/img/gamebg") + c.picture + ".jpg")
        << "rule \"" << c.rule << "\" level " << c.level;
}

// A usable rule is three characters of group size, then one picture digit per group, used in a
// cycle. "00512" means groups of 5 with pictures 1 and 2: level 6 gives (6 - 1) / 5 = 1, picture
// 2, and level 11 wraps to picture 1. The default has groups of 20 over eight pictures, so 160
// gives 8 and 161 starts again at 1. In "0051x34" level 21 would pick the valid first digit, yet
// the bad character rejects the whole rule and the default gives 2.
INSTANTIATE_TEST_SUITE_P(
    Rules, BackgroundRule,
    ::testing::Values(BgCase{"", 1, '1'}, BgCase{"", 20, '1'}, BgCase{"", 21, '2'}, BgCase{"", 160, '8'},
                      BgCase{"", 161, '1'}, BgCase{"00512", 5, '1'}, BgCase{"00512", 6, '2'},
                      BgCase{"00512", 11, '1'}, BgCase{"123", 21, '2'},  // too short: default
                      BgCase{"020123456781234567812", 21, '2'},          // 21 characters: default
                      BgCase{"0001234", 21, '2'},                        // group size 0: default
                      BgCase{"ab51234", 21, '2'},                        // no group size: default
                      BgCase{"0051x34", 21, '2'},                        // a digit that is not one
                      BgCase{"5  123", 6, '2'},                          // group read up to a space
                      BgCase{"", 0, '1'}, BgCase{"", -40, '1'}));        // levels below 1 count as 1

// The interface language's sheet, over the game's own tree and support list.
class LanguageSheet : public AppUtilsFixture {
protected:
    void SetUp() override {
        AppUtilsFixture::SetUp();
        // The saved language has to be in place before init, and the sheet is loaded after it, so
        // each test starts with the French frames already in the cache.
        eng::UserDefault::getInstance()->setIntegerForKey("game_lang", LANGUAGE_FRENCH);
        MultiLanguageManager::getInstance()->init("db/language_support.json");
        ResMgr::getInstance()->startLoadLanRes(nullptr, false);  // as the loading screen does at start-up
    }
    static bool has(const char* lang) {
        return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(std::string("res/common/img/lan/") +
                                                                          lang + "/yes.png") != nullptr;
    }
    void change(LanguageType code) {
        // Earlier posts are dropped so that the count belongs to this change. The two extra frames
        // after the first notification would reveal a second one.
        clearPosts();
        MultiLanguageManager::getInstance()->changeLanguage(code);
        ASSERT_TRUE(stepUntil([&] { return countOf("notify_language") == 1; }));
        stepFrames(2);
        EXPECT_EQ(countOf("notify_language"), 1);
    }
};

TEST_F(LanguageSheet, ChangingLanguageSwapsSheets) {
    ASSERT_TRUE(has("french"));
    EXPECT_EQ(ResMgr::getInstance()->getLanResInfo().path, "res/common/plist/lan/french");

    change(LANGUAGE_GERMAN);
    EXPECT_TRUE(has("german"));
    EXPECT_FALSE(has("french")) << "the start-up sheet is unloaded too";

    // Choosing the current language again still posts one notification and must not unload the
    // sheet in use.
    change(LANGUAGE_GERMAN);
    EXPECT_TRUE(has("german"));

    change(LANGUAGE_ENGLISH);
    EXPECT_TRUE(has("english"));
    EXPECT_FALSE(has("german"));
    // English leaves the language entry empty even though its frames are loaded, so an empty path
    // does not mean that no sheet is up.
    EXPECT_EQ(ResMgr::getInstance()->getLanResInfo().path, "");
}

TEST_F(LanguageSheet, AnUnofferedLanguageLoadsTheEnglishSheet) {
    // The change is still announced once, but both the pictures and the strings fall back to
    // English.
    change(LANGUAGE_DUTCH);
    EXPECT_TRUE(has("english"));
    EXPECT_EQ(getLocalString("tip_connecting"), "Connecting...");
}

}  // namespace
