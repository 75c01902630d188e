// Every ad flow, driven through the desktop ad network's outcomes, ends in exactly one result.
#include <string>
#include <vector>

#include "HostFixture.h"
#include "data/GameData.h"
#include "data/QZUserDefault.h"
#include "engine/scene/Node.h"
#include "host/services/AdOverlay.h"
#include "host/services/AdService.h"
#include "host/services/DesktopServices.h"
#include "host/services/RemoteConfigService.h"
#include "sdk/AdManager.h"
#include "sdk/AdsDelegate.h"
#include "sdk/HostNatives.h"

namespace {

using Background = host::HostConfig::Background;
using Show = host::HostConfig::Show;
using Load = host::HostConfig::Load;

// at counts the game's elapsed time and clock the calendar time of the same moment; the pacing
// test needs the latter.
struct Result {
    int code;
    std::string text;
    float at;
    std::time_t clock;
};

class AdFlow : public HostFixture {
protected:
    AdsDelegate* ads() { return AdsDelegate::getInstance(); }
    // Each call adds an entry, so a flow that ended twice would show as two results. The callback
    // holds this and must not be called once the fixture is gone.
    AdsResultCallback recorder() {
        return [this](int code, const std::string& text) {
            results.push_back({code, text, elapsed(), clockNow()});
        };
    }
    // Loads an ad of each kind the game asks for and lets the host answer.
    void loadAll() {
        // No result is wanted from the initialisation here, so it does not appear in results. The
        // 0.2 s cover the host's answers to all three requests.
        ads()->initAds(nullptr);
        ads()->loadRewardAds();
        ads()->loadInterstitialAds();
        advance(0.2f);
    }
    int saved(const char* key) { return QZUserDefault::getInstance()->getIntegerForKey(key, 0); }

    std::vector<Result> results;
};

// --- rewarded ads ------------------------------------------------------------------------------

struct RewardCase {
    const char* name;
    Show show;
    Background background;
    int code;
    const char* text;
};

class RewardedAd : public AdFlow, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedAd, EndsInExactlyOneResult) {
    const RewardCase& c = GetParam();
    config().reward.show = c.show;
    config().reward.background = c.background;
    loadAll();
    ASSERT_TRUE(ads()->isRewardAdsLoaded());

    ads()->showRewardAds(recorder());
    EXPECT_TRUE(services().ads().isShowing());
    // Waits past the timeout in every case: the silent host needs it to end at all, and in the
    // others a second, late result would have time to appear.
    advance(AdManager::kShowTimeout + 5.f);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, c.code);
    EXPECT_EQ(results[0].text, c.text);
    EXPECT_FALSE(services().ads().isShowing());
    EXPECT_FALSE(services().inBackground());
    // The count goes up for a cancelled ad and for one that timed out too; it records showings,
    // not rewards.
    EXPECT_EQ(saved("ad_reward_count"), 1);
}

// A viewed ad gives 0 wherever the answer arrives, in front, in the background or after the
// return. Cancelling and silence both give 1.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedAd,
    ::testing::Values(
        RewardCase{"Viewed", Show::Finished, Background::None, 0, "ok"},
        RewardCase{"Cancelled", Show::Cancelled, Background::None, 1, "fail"},
        RewardCase{"HostNeverAnswers", Show::Never, Background::None, 1, "fail"},
        RewardCase{"ViewedInTheBackground", Show::Finished, Background::AnswerInBackground, 0, "ok"},
        RewardCase{"ViewedAfterTheReturn", Show::Finished, Background::AnswerAfterReturn, 0, "ok"},
        RewardCase{"CancelledInTheBackground", Show::Cancelled, Background::AnswerInBackground, 1, "fail"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AdFlow, ARewardAnsweredInTheBackgroundWaitsForTheReturnAndTheReplay) {
    config().reward.background = Background::AnswerInBackground;
    loadAll();
    std::vector<std::string> order;
    ads()->rewardAdsShowedListener = [&](const std::string& platform) {
        order.push_back("showed " + platform);
    };
    ads()->showRewardAds(
        [&](int code, const std::string&) { order.push_back("closed " + std::to_string(code)); });

    // The stand-in ad plays 1 s; the host answers while the game is away and returns 0.1 s later.
    float answeredAt = 1.f, returnedAt = answeredAt + 0.1f;
    // Returned at 1.1 s, the game is checked at 1.25, 1.35 and 1.45 s. The showed listener is due
    // at 1.3 and so appears in the second check, the close in the third.
    advance(returnedAt + 0.15f);
    EXPECT_TRUE(order.empty()) << "nothing before 0.2 s after the return";
    advance(0.1f);
    EXPECT_EQ(order, std::vector<std::string>{"showed undefined"});
    advance(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"showed undefined", "closed 0"}));
}

TEST_F(AdFlow, ADialogThatLeftTheScreenGetsNoRewardResult) {
    loadAll();
    ads()->showRewardAds(recorder());
    ads()->addRewardAdsClosedListener(nullptr);
    advance(3.f);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(saved("ad_reward_count"), 1) << "the ad was still shown";
}

// A caller cancels its own pending result, never another caller's: 0 is a caller without an owner,
// 1 and 2 are two views.
struct CancelCase {
    const char* name;
    // Both numbers index the views array of the test, whose entry 0 is null.
    int owner, canceller;
    bool delivered;
};
class CancelOwn : public AdFlow, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelOwn, AnEmptyListenerCancelsOnlyItsOwnersResult) {
    const CancelCase& c = GetParam();
    eng::Node* views[3] = {nullptr, eng::Node::create(), eng::Node::create()};
    // Without these references the nodes would be freed at the end of a frame, and the result
    // would be lost for that reason instead of the cancelling.
    views[1]->retain();
    views[2]->retain();
    loadAll();
    ads()->showRewardAds(recorder(), views[c.owner]);
    ads()->addRewardAdsClosedListener(nullptr, views[c.canceller]);
    EXPECT_EQ(ads()->hasPendingRewardAd(), c.delivered);
    advance(3.f);
    EXPECT_EQ(results.size(), c.delivered ? 1u : 0u);
    views[1]->release();
    views[2]->release();
}

// Owner and canceller must be the same, null included: 0 with 0 cancels, while 1 with 0 and 0 with
// 1 leave the result to come.
INSTANTIATE_TEST_SUITE_P(Callers, CancelOwn,
                         ::testing::Values(CancelCase{"ItsOwnView", 1, 1, false},
                                           CancelCase{"AnotherView", 1, 2, true},
                                           CancelCase{"ACallerWithoutAView", 1, 0, true},
                                           CancelCase{"AViewOfACallerWithoutOne", 0, 1, true},
                                           CancelCase{"TheUnownedItself", 0, 0, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(AdFlow, AnOwnerThatIsGoneGetsNoResultOfEitherKind) {
    loadAll();
    // Views nothing holds: each is gone at the end of the frame its ad starts in.
    ads()->showRewardAds(recorder(), eng::Node::create());
    advance(0.1f);
    // The pending result is dropped with its owner, while the ad is still playing, and its
    // callback is not called.
    EXPECT_FALSE(ads()->hasPendingRewardAd());
    advance(3.f);
    ads()->showInterstitialAds(recorder(), eng::Node::create());
    EXPECT_TRUE(services().ads().isShowing());
    advance(5.f);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(saved("ad_fullscreen_count"), 1) << "the interstitial was still shown and counted";
}

TEST_F(AdFlow, ALateHostAnswerAfterTheTimeoutChangesNothing) {
    config().reward.show = Show::Never;
    loadAll();
    ads()->showRewardAds(recorder());
    advance(AdManager::kShowTimeout + 1.f);
    ASSERT_EQ(results.size(), 1u);
    // The host's callback is invoked by hand after the timeout has already answered. It must add
    // neither a result nor a second count.
    host_native::AdSdk_onRewardAdViewedNative();
    advance(1.f);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(saved("ad_reward_count"), 1);
}

TEST_F(AdFlow, TheTimeoutWaitsWhileTheAdHoldsTheGameInTheBackground) {
    config().reward.show = Show::Never;
    config().reward.seconds = 1000.f;
    loadAll();
    ads()->showRewardAds(recorder());
    services().enterBackground();
    // Twice the timeout passes in the background without a result. Back in front, the time runs
    // again and ends the show with the failure code.
    advance(AdManager::kShowTimeout * 2);
    EXPECT_TRUE(results.empty());
    services().enterForeground();
    advance(AdManager::kShowTimeout + 1.f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, 1);
}

// --- interstitials -----------------------------------------------------------------------------

struct InterstitialCase {
    const char* name;
    Show show;
    Background background;
    // closeCode is what the host reports, code what the caller gets; they differ when the timeout
    // or the return to the foreground decides.
    int closeCode;
    int code;
    const char* text;
};

class InterstitialAd : public AdFlow, public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(InterstitialAd, EndsInExactlyOneResult) {
    const InterstitialCase& c = GetParam();
    config().interstitial.show = c.show;
    config().interstitial.background = c.background;
    config().interstitial.closeCode = c.closeCode;
    loadAll();
    ASSERT_TRUE(ads()->isInterstitialAdsLoaded());

    ads()->showInterstitialAds(recorder());
    advance(AdManager::kShowTimeout + 5.f);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, c.code);
    EXPECT_EQ(results[0].text, c.text);
    EXPECT_EQ(saved("ad_fullscreen_count"), 1) << "every interstitial that closed counts as shown";
}

// A host code passes through, so 3 arrives as 3. The timeout gives 1 but with the text ok, unlike
// a refused ad, which gives 1 with fail. A return before the close is seen gives 2 with fore.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, InterstitialAd,
    ::testing::Values(InterstitialCase{"Closed", Show::Finished, Background::None, 0, 0, "ok"},
                      InterstitialCase{"ClosedWithAHostCode", Show::Finished, Background::None, 3, 3, "ok"},
                      InterstitialCase{"HostNeverAnswers", Show::Never, Background::None, 0, 1, "ok"},
                      InterstitialCase{"ReturnBeforeTheClose", Show::Finished, Background::AnswerAfterReturn,
                                       0, 2, "fore"},
                      InterstitialCase{"ClosedInTheBackground", Show::Finished,
                                       Background::AnswerInBackground, 0, 2, "fore"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AdFlow, TheInterstitialCloseReachesTheGameHalfASecondAfterTheHostReportsIt) {
    loadAll();
    float shownAt = elapsed();
    ads()->showInterstitialAds(recorder());
    float closedAt = shownAt + 1.f;  // the stand-in closes itself after its second
    // The close is reported at 1 s and passed on at 1.5 s, so the checks at 1.45 and 1.55 s stand
    // on either side of it.
    advance(closedAt - elapsed() + 0.45f);
    EXPECT_TRUE(results.empty());
    advance(0.1f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, 0);
}

TEST_F(AdFlow, TheCloseButtonClosesTheInterstitial) {
    // At 30 s the ad cannot close by itself within this test, so the touch must be what closes it.
    config().interstitial.seconds = 30.f;
    loadAll();
    ads()->showInterstitialAds(recorder());
    host::AdOverlay* overlay = services().ads().overlay();
    ASSERT_NE(overlay, nullptr) << "the stand-in ad is drawn over the game";
    ASSERT_TRUE(overlay->hasCloseButton());
    eng::Vec2 button = overlay->closeButtonRect().origin + eng::Vec2(10.f, 10.f);
    touchDown(1, button);
    touchUp(1, button);
    EXPECT_EQ(services().ads().overlay(), nullptr);
    advance(0.6f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, 0);
}

TEST_F(AdFlow, NoInterstitialReadyAnswersFailAtOnce) {
    config().interstitial.load = Load::Failed;
    loadAll();
    ads()->showInterstitialAds(recorder());
    // No time is advanced: the refusal arrives inside the call, as the equal time stamps confirm.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, 1);
    EXPECT_EQ(results[0].text, "fail");
    EXPECT_EQ(results[0].at, elapsed());
}

TEST_F(AdFlow, InterstitialsArePacedAfterAClosedOne) {
    loadAll();
    ads()->showInterstitialAds(recorder());
    advance(2.f);
    ASSERT_EQ(results.size(), 1u);
    std::time_t closedAt = results[0].clock;
    int level = GameData::getInstance()->getBestNewLevelId();
    // The wait shrinks by 10 s for every ten levels, in whole steps, down to 60 s: level 25 gives
    // 240 - 20 = 220, and from level 180 on it stays at 60.
    int interval = std::max(240 - 10 * (level / 10), 60);
    EXPECT_EQ(ads()->getNextInterstitialTime(), static_cast<int64_t>(closedAt) + interval);
    // 2 to the power of 31 seconds is the point where a signed 32-bit time overflows, so a
    // narrowed value would fail here.
    EXPECT_GT(ads()->getNextInterstitialTime(), int64_t{1} << 31) << "times after 2038 keep their value";

    ASSERT_TRUE(ads()->isInterstitialAdsLoaded()) << "the host loads the next one by itself";
    // Loaded but not due: the call answers 1 at once and touches neither counter, which is why
    // both end at 2 after three calls.
    ads()->showInterstitialAds(recorder());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].code, 1) << "not due yet";

    moveClock(interval);
    ads()->showInterstitialAds(recorder());
    advance(2.f);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].code, 0);
    EXPECT_EQ(saved("ad_fullscreen_count"), 2);
    EXPECT_EQ(saved("show_interstitial_cnt"), 2);
}

TEST_F(AdFlow, ARefusedOrFailedInterstitialLeavesThePacingAlone) {
    config().interstitial.closeCode = 5;
    loadAll();
    int64_t due = ads()->getNextInterstitialTime();
    ads()->showInterstitialAds(recorder());
    advance(2.f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(ads()->getNextInterstitialTime(), due);
    EXPECT_EQ(saved("show_interstitial_cnt"), 0) << "only a close with 0 is counted there";
}

struct PacingCase {
    int remoteInterval;
    int expectedBase;  // before the level bonus
};

class InterstitialPacing : public AdFlow, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(InterstitialPacing, TheIntervalComesFromTheRemoteValueAndNeverDropsBelowAMinute) {
    // The file has to be closed before the reload so that its text is written out, and the reload
    // has to come before the wait time is worked out again.
    std::FILE* f = std::fopen((writablePath() + "/remote_config.json").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "{\"AD_interval\": %d}", GetParam().remoteInterval);
    std::fclose(f);
    services().remoteConfig().reload();
    ads()->updateInterstitialAdWaitTime();
    int level = GameData::getInstance()->getBestNewLevelId();
    // The level bonus is taken off first and the floor applied last: a remote 100 at level 45
    // gives 100 - 40 = 60, and level 60 would give 40 but stays at 60.
    int expected = std::max(GetParam().expectedBase - 10 * (level / 10), 60);
    EXPECT_EQ(ads()->getNextInterstitialTime() - static_cast<int64_t>(clockNow()), expected);
}

// A remote 0 falls back to the base of 240; 30 lies below the floor and becomes 60.
INSTANTIATE_TEST_SUITE_P(RemoteValues, InterstitialPacing,
                         ::testing::Values(PacingCase{0, 240}, PacingCase{100, 100}, PacingCase{30, 60},
                                           PacingCase{60, 60}, PacingCase{600, 600}));

// --- initialisation and banners ----------------------------------------------------------------

TEST_F(AdFlow, InitialisationAnswersOkOnce) {
    ads()->initAds(recorder());
    // The answer comes with a later frame, so straight after the call the ads are not yet
    // initialised.
    EXPECT_FALSE(ads()->hasInitAds());
    advance(0.2f);
    EXPECT_TRUE(ads()->hasInitAds());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, 0);
    EXPECT_EQ(results[0].text, "ok");
}

TEST_F(AdFlow, ALoadedBannerIsShownAndReported) {
    int listenerCalls = 0;
    ads()->addBannerAdsShowListener([&] { ++listenerCalls; });
    ads()->loadBannerAds();
    advance(0.3f);
    EXPECT_TRUE(services().ads().bannerVisible());
    // One load is reported three ways, as state in GameData, as a notification and through the
    // listener, and the last two exactly once.
    EXPECT_TRUE(GameData::getInstance()->getBannerShowState());
    EXPECT_EQ(countOf("noti_ads_banner_show"), 1);
    EXPECT_EQ(listenerCalls, 1);
    EXPECT_FLOAT_EQ(ads()->getBannerHeightPixels(), 100.f);
    EXPECT_EQ(eventsNamed("ad_banner_impression").size(), 1u);
}

TEST_F(AdFlow, AFailedBannerShowsNothing) {
    config().banner.load = Load::Failed;
    ads()->loadBannerAds();
    advance(0.3f);
    EXPECT_FALSE(GameData::getInstance()->getBannerShowState());
    EXPECT_FLOAT_EQ(ads()->getBannerHeightPixels(), 0.f);
    EXPECT_TRUE(eventsNamed("ad_banner_impression").empty());
}

TEST_F(AdFlow, WithoutAnAdNetworkEveryQueryIsFalseAndNothingFails) {
    host::HostConfig c = defaultConfig();
    // Naming the class as missing gives a host without the ad network; it is installed before the
    // first ad call of the test.
    c.missing = {"com/tozu/gamesdk/AdSdk/AdSdk"};
    installHost(c);
    ads()->initAds(recorder());
    ads()->loadRewardAds();
    advance(1.f);
    EXPECT_FALSE(ads()->hasInitAds());
    EXPECT_FALSE(ads()->isRewardAdsLoaded());
    EXPECT_FLOAT_EQ(ads()->getBannerHeightPixels(), 0.f);
    ads()->showInterstitialAds(recorder());
    // The one result is the interstitial's refusal; the initialisation left its callback uncalled.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, 1);
}

}  // namespace

namespace {

struct TipCase {
    int region;  // the host's consent region answer
    int adLevel;
    bool tip;
};
class ConsentTip : public AdFlow, public ::testing::WithParamInterface<TipCase> {};

TEST_P(ConsentTip, ShownOnlyInAConsentRegionWithoutFullConsent) {
    config().consentRegion = GetParam().region;
    config().adLevel = GetParam().adLevel;
    EXPECT_EQ(ads()->checkAndTipsGDPR(), GetParam().tip);
}

// Region 1 brings the tip at levels 0 and 1 but not at 2, which is full consent. In region 0 there
// is no tip even at level 0.
INSTANTIATE_TEST_SUITE_P(Levels, ConsentTip,
                         ::testing::Values(TipCase{1, 0, true}, TipCase{1, 1, true}, TipCase{1, 2, false},
                                           TipCase{0, 0, false}));

}  // namespace
