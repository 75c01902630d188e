// Every analytics event of the ad service and the consent gate reaches the desktop log with its
// parameters in order and type.
#include <functional>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "data/QZUserDefault.h"
#include "host/services/DesktopServices.h"
#include "sdk/AdsDelegate.h"
#include "sdk/ConsentGate.h"
#include "sdk/UtilsDelegate.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;  // (name, type)

// Keeps name and type and drops the values, so one comparison of two shapes checks the number of
// parameters, their order and their types. Values are checked apart, by index.
Params shape(const HostFixture::Event& e) {
    Params p;
    for (const auto& param : e.params) p.emplace_back(param.name, param.type);
    return p;
}

// Shape shared by ad_video_show, ad_video_finish and ad_fullscreen_show. The tests read values by
// these positions: 0 is the count, 2 the platform and 3 the attribution, so a change of order here
// must be carried into those indexes.
const Params kAdEventShape = {
    {"count", "int"}, {"now_level", "int"}, {"qz_ad_platform", "string"}, {"attribution", "string"}};

class Analytics : public HostFixture {
protected:
    AdsDelegate* ads() { return AdsDelegate::getInstance(); }
    // Requests both kinds of ad, then lets 0.2 s of frames pass so that the host's answers can
    // arrive before a test shows one.
    void loadAll() {
        ads()->loadRewardAds();
        ads()->loadInterstitialAds();
        advance(0.2f);
    }
};

TEST_F(Analytics, AWatchedRewardedAdSendsShowThenFinish) {
    loadAll();
    // Must come before the show: both events are expected to carry this reason as their
    // attribution.
    ads()->setVideoAdsReason("5balls");
    ads()->showRewardAds([](int, const std::string&) {});
    advance(2.f);
    // Takes the whole log without a name filter, so a stray event of another name also breaks the
    // count of two.
    std::vector<Event> e = events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].name, "ad_video_show");
    EXPECT_EQ(e[1].name, "ad_video_finish");
    for (const Event& ev : e) {
        EXPECT_EQ(ev.method, "logEventNameIISS");
        EXPECT_EQ(shape(ev), kAdEventShape);
        // The first watched ad counts as 1 in both events, so the finish does not raise the count
        // a second time.
        EXPECT_EQ(ev.params[0].value, "1");
        EXPECT_EQ(ev.params[3].value, "5balls");
    }
    // The platform value is where the two events differ: "undefined" when the ad is shown, "ok"
    // once it was watched.
    EXPECT_EQ(e[0].params[2].value, "undefined");
    EXPECT_EQ(e[1].params[2].value, "ok");
}

TEST_F(Analytics, ACancelledRewardedAdSendsOnlyTheShow) {
    // The outcome is set before the ad is loaded and shown. Two seconds later the log must still
    // hold nothing but the show.
    config().reward.show = host::HostConfig::Show::Cancelled;
    loadAll();
    ads()->showRewardAds([](int, const std::string&) {});
    advance(2.f);
    std::vector<Event> e = events();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].name, "ad_video_show");
}

TEST_F(Analytics, TheRewardCountGrowsByOnePerWatchedAd) {
    for (int i = 1; i <= 3; ++i) {
        // Loads again in each round, so no show relies on an ad left from the round before.
        loadAll();
        ads()->showRewardAds([](int, const std::string&) {});
        advance(2.f);
    }
    std::vector<Event> shows = eventsNamed("ad_video_show");
    ASSERT_EQ(shows.size(), 3u);
    // Values are logged as text even for an int parameter, hence to_string. The index starts at 0
    // and the count at 1: shows[0] carries "1" and shows[2] carries "3".
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shows[i].params[0].value, std::to_string(i + 1));
}

TEST_F(Analytics, AShownInterstitialCarriesItsCountLevelPlatformAndAttribution) {
    loadAll();
    // An interstitial takes its attribution from here, a rewarded ad from setVideoAdsReason; both
    // end up in params[3].
    ads()->setAttribution("challenge");
    ads()->showInterstitialAds([](int, const std::string&) {});
    advance(2.f);
    std::vector<Event> e = eventsNamed("ad_fullscreen_show");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(shape(e[0]), kAdEventShape);
    EXPECT_EQ(e[0].params[2].value, "undefined");
    EXPECT_EQ(e[0].params[3].value, "challenge");
}

// The parameter is the stored number of interstitials before the test shows one more.
class InterstitialMilestone : public Analytics, public ::testing::WithParamInterface<int> {};

TEST_P(InterstitialMilestone, SentOnlyAtTheFifteenthTwentyFifthAndSoOn) {
    int before = GetParam();
    // Seeds the saved counter, which the show then raises by one: a stored 14 becomes 15 and gives
    // ad_fullscreen_count_15.
    QZUserDefault::getInstance()->setIntegerForKey("show_interstitial_cnt", before);
    loadAll();
    ads()->showInterstitialAds([](int, const std::string&) {});
    advance(2.f);
    std::vector<Event> milestones;
    // rfind with position 0 can match at the very start only, so this is a prefix test that leaves
    // out ad_fullscreen_show.
    for (const Event& ev : events())
        if (ev.name.rfind("ad_fullscreen_count_", 0) == 0) milestones.push_back(ev);
    // Written for the count before the show: 14, 24, up to 64 lead to milestones 15, 25, up to 65.
    // 13 and 15 fail the remainder, and 74 ends in 4 but lies above the limit.
    bool expected = before >= 14 && before <= 64 && before % 10 == 4;
    ASSERT_EQ(milestones.size(), expected ? 1u : 0u);
    if (expected) {
        EXPECT_EQ(milestones[0].name, "ad_fullscreen_count_" + std::to_string(before + 1));
        EXPECT_EQ(milestones[0].method, "logEventNameII");
        // The parentheses around Params keep the macro from splitting the braced list at its
        // commas.
        EXPECT_EQ(shape(milestones[0]), (Params{{"now_level", "int"}, {"value", "int"}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, InterstitialMilestone, ::testing::Values(13, 14, 15, 24, 44, 64, 74));

TEST_F(Analytics, ALoadedBannerSendsItsImpressionWithoutParameters) {
    // Loading is enough for the impression; no show call is made for a banner.
    ads()->loadBannerAds();
    advance(0.3f);
    std::vector<Event> e = eventsNamed("ad_banner_impression");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].method, "logEventName");
    EXPECT_TRUE(e[0].params.empty());
}

TEST_F(Analytics, RefusingTheTermsSendsNotAccept) {
    // Needs no earlier run of the consent steps: refusing sends the event by itself, within the
    // call.
    ConsentGate::refuseTerms();
    std::vector<Event> e = eventsNamed("not_accept");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].params.empty());
}

// Each bridge method of the family writes its parameters in the order of its letters.
struct FamilyCase {
    const char* method;
    // A std::function lets methods with different signatures share one table; each lambda supplies
    // its own arguments.
    std::function<void(UtilsDelegate*)> send;
    // An empty name stands for a value that the method sends without a parameter name, as
    // logEventNameValue does.
    Params params;
};

class EventFamily : public Analytics, public ::testing::WithParamInterface<FamilyCase> {};

// Uses the unfiltered log, so a call that wrote two events, or none, fails before the first one is
// read.
TEST_P(EventFamily, KeepsOrderAndTypes) {
    GetParam().send(UtilsDelegate::getInstance());
    std::vector<Event> e = events();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].method, GetParam().method);
    EXPECT_EQ(e[0].name, "ev");
    EXPECT_EQ(shape(e[0]), GetParam().params);
}

// The method name doubles as the test's name, so it must be unique in this list and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Methods, EventFamily,
    ::testing::Values(
        FamilyCase{"logEventName", [](UtilsDelegate* u) { u->logEventName("ev"); }, {}},
        FamilyCase{
            "logEventNameValue", [](UtilsDelegate* u) { u->logEventNameValue("ev", 3); }, {{"", "int"}}},
        FamilyCase{"logEventNameIS",
                   [](UtilsDelegate* u) { u->logEventNameIS("ev", "a", 1, "b", "x"); },
                   {{"a", "int"}, {"b", "string"}}},
        FamilyCase{"logEventNameIIIEx",
                   [](UtilsDelegate* u) { u->logEventNameIIIEx("ev", "a", 1, "b", 2, "c", 3); },
                   {{"a", "int"}, {"b", "int"}, {"c", "int"}}},
        FamilyCase{
            "logEventNameIIIII",
            [](UtilsDelegate* u) { u->logEventNameIIIII("ev", "a", 1, "b", 2, "c", 3, "d", 4, "e", 5); },
            {{"a", "int"}, {"b", "int"}, {"c", "int"}, {"d", "int"}, {"e", "int"}}},
        FamilyCase{"logEventNameIIIS",
                   [](UtilsDelegate* u) { u->logEventNameIIIS("ev", "a", 1, "b", 2, "c", 3, "d", "x"); },
                   {{"a", "int"}, {"b", "int"}, {"c", "int"}, {"d", "string"}}},
        FamilyCase{"logEventNameISSDD",
                   [](UtilsDelegate* u) {
                       // The letters ISSDD map to int, string, string, double, double. The
                       // fractions 1.5 and 2.5 have no exact int form, so these arguments are
                       // plainly doubles.
                       u->logEventNameISSDD("ev", "a", 1, "b", "x", "c", "y", "d", 1.5, "e", 2.5);
                   },
                   {{"a", "int"}, {"b", "string"}, {"c", "string"}, {"d", "double"}, {"e", "double"}}},
        FamilyCase{"logEventAdsReward",
                   [](UtilsDelegate* u) { u->logEventAdsReward("ev", 2.0); },
                   {{"", "double"}}}),
    [](const auto& c) { return std::string(c.param.method); });

TEST_F(Analytics, TextWithQuotesAndNewLinesStaysOneLine) {
    // The text holds both characters that could break a line-based log. It must come back as one
    // event with the value unchanged.
    UtilsDelegate::getInstance()->logEventNameIS("ev", "a", 1, "b", "say \"hi\"\nbye");
    std::vector<Event> e = events();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].params[1].value, "say \"hi\"\nbye");
}

}  // namespace
