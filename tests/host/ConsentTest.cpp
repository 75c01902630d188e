// The start-up consent steps for EU and other countries, accepted and refused.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "data/GameData.h"
#include "data/LocalDay.h"
#include "engine/platform/UserDefault.h"
#include "host/services/DesktopServices.h"
#include "sdk/ConsentGate.h"
#include "sdk/GDPRChecker.h"
#include "sdk/GDPRSdk.h"

namespace {

using Answer = host::HostConfig::Answer;

class Consent : public HostFixture {
protected:
    // The terms callback stores the accept function instead of calling it, so a test decides when,
    // or whether, the player accepts. The second callback counts how often the game was let in.
    void startUp() {
        ConsentGate::run(
            [this](std::function<void()> accepted) {
                ++termsShown;
                acceptTerms = std::move(accepted);
            },
            [this] { ++entered; });
    }
    // Gives the position of the first matching host call, or -1 if it was never made. Comparing
    // two positions tells which call came first.
    int callIndex(const std::string& call) const {
        const auto& calls = services().calls();
        auto it = std::find(calls.begin(), calls.end(), call);
        return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
    }
    // Lets the const callIndex reach the fixture's accessor. The qualified name is needed, as a
    // plain services() would call this function again without end.
    host::DesktopServices& services() const { return const_cast<Consent*>(this)->HostFixture::services(); }

    int termsShown = 0;
    int entered = 0;
    // Empty until the terms are shown, and calling an empty std::function throws. Tests therefore
    // assert termsShown before they use it.
    std::function<void()> acceptTerms;
};

enum class Terms { Accept, Refuse };

// form is the host's answer to the consent form and terms the player's answer to the later dialog.
// The three flags are the expected results; terms has no effect where termsDialog is false.
struct GateCase {
    const char* name;
    const char* country;
    Answer form;
    Terms terms;
    bool formShown, termsDialog, entersGame;
};

class ConsentSequence : public Consent, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ConsentSequence, RunsTheStepsInOrder) {
    const GateCase& c = GetParam();
    config().country = c.country;
    config().consentAnswer = c.form;
    startUp();
    advance(0.5f);

    EXPECT_EQ(callIndex("com/tozu/gamesdk/GDPR/GdprSdk.startGDPR") >= 0, c.formShown);
    int remote = callIndex("org/zentrix/cpp/utils/UtilsJniHelper.initRemoteConfig");
    int ads = callIndex("com/tozu/gamesdk/AdSdk/AdSdk.initAds");
    // Both calls must exist before their order is compared: a missing remote config would give -1
    // and pass as earlier than the ads.
    ASSERT_GE(remote, 0);
    ASSERT_GE(ads, 0);
    EXPECT_LT(remote, ads);
    if (c.formShown) {
        // With a form the full order is remote config, form, ads.
        int form = callIndex("com/tozu/gamesdk/GDPR/GdprSdk.startGDPR");
        EXPECT_LT(remote, form);
        EXPECT_LT(form, ads) << "ads start only after the consent form answered";
    }

    // Has to stop the test on a mismatch, because acceptTerms is called next.
    ASSERT_EQ(termsShown, c.termsDialog ? 1 : 0);
    if (c.termsDialog) {
        EXPECT_EQ(entered, 0) << "the game waits for the terms";
        if (c.terms == Terms::Accept)
            acceptTerms();
        else
            ConsentGate::refuseTerms();
    }
    // Without a terms dialog the game was already entered during the half second above. With one,
    // the answer just given decides, and a refusal both asks to quit and sends not_accept.
    EXPECT_EQ(entered, c.entersGame ? 1 : 0);
    EXPECT_EQ(services().quitRequested(), !c.entersGame);
    EXPECT_EQ(eventsNamed("not_accept").size(), c.entersGame ? 0u : 1u);
    // Countries without the dialog enter the game, but no acceptance is saved for them.
    bool accepted = c.termsDialog && c.terms == Terms::Accept;
    EXPECT_EQ(eng::UserDefault::getInstance()->getBoolForKey("gdpr_accept", false), accepted);
}

// Refusing the form does not keep the player out; refusing the terms does. Country codes count in
// either case and with a region added, while an empty code is treated like a country outside the
// EU.
INSTANTIATE_TEST_SUITE_P(
    Countries, ConsentSequence,
    ::testing::Values(GateCase{"EuAccepts", "de", Answer::Yes, Terms::Accept, true, true, true},
                      GateCase{"EuRefusesTheFormAcceptsTheTerms", "fr", Answer::No, Terms::Accept, true, true,
                               true},
                      GateCase{"EuRefusesTheTerms", "de", Answer::Yes, Terms::Refuse, true, true, false},
                      GateCase{"UpperCaseCountryCode", "DE", Answer::Yes, Terms::Accept, true, true, true},
                      GateCase{"CountryWithRegion", "it_IT", Answer::Yes, Terms::Accept, true, true, true},
                      GateCase{"OutsideTheEu", "us", Answer::Yes, Terms::Accept, false, false, true},
                      GateCase{"NoCountry", "", Answer::Yes, Terms::Accept, false, false, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Consent, AcceptedTermsNeverReturn) {
    config().country = "de";
    startUp();
    advance(0.5f);
    ASSERT_EQ(termsShown, 1);
    acceptTerms();

    // The next start reads the saved acceptance.
    GDPRChecker::destroyInstance();
    startUp();
    advance(0.5f);
    // The counters run across both starts: the terms stay at 1, and entered reaches 2 without a
    // second acceptance.
    EXPECT_EQ(termsShown, 1);
    EXPECT_EQ(entered, 2);
}

TEST_F(Consent, RefusedTermsReturnAtTheNextStart) {
    config().country = "de";
    startUp();
    advance(0.5f);
    ConsentGate::refuseTerms();
    // Drops the checker so that the second start builds a new one, which finds no saved acceptance
    // and asks again.
    GDPRChecker::destroyInstance();
    startUp();
    advance(0.5f);
    EXPECT_EQ(termsShown, 2);
}

struct DayCase {
    int daysAgo;  // since the consent form last ran
    bool formRuns;
};
class ConsentFormDay : public Consent, public ::testing::WithParamInterface<DayCase> {};

TEST_P(ConsentFormDay, RunsAtMostEveryTwoDays) {
    config().country = "de";
    int today = localDayNumber();
    // Sets the day of the last form. With daysAgo 1 no form runs and the stored day stays at
    // yesterday; with 2 the form runs and the stored day becomes today.
    GameData::getInstance()->setCMPShowYDay(today - GetParam().daysAgo);
    startUp();
    advance(0.5f);
    EXPECT_EQ(callIndex("com/tozu/gamesdk/GDPR/GdprSdk.startGDPR") >= 0, GetParam().formRuns);
    EXPECT_EQ(GameData::getInstance()->getCMPShowYDay(),
              GetParam().formRuns ? today : today - GetParam().daysAgo);
    // Skipping the form does not skip the terms, which are shown in all of these cases.
    EXPECT_EQ(termsShown, 1);
}

INSTANTIATE_TEST_SUITE_P(Days, ConsentFormDay,
                         ::testing::Values(DayCase{0, false}, DayCase{1, false}, DayCase{2, true},
                                           DayCase{30, true}));

TEST_F(Consent, AnAnswerWithoutTheFormLeavesTheDayOfTheLastForm) {
    config().country = "de";
    // The host is still asked but answers without showing a form. Day 5 would be replaced by today
    // if the answer alone counted as a form.
    config().consentShowsForm = false;
    GameData::getInstance()->setCMPShowYDay(5);
    startUp();
    advance(0.5f);
    EXPECT_GE(callIndex("com/tozu/gamesdk/GDPR/GdprSdk.startGDPR"), 0);
    EXPECT_EQ(GameData::getInstance()->getCMPShowYDay(), 5);
    EXPECT_EQ(termsShown, 1);
}

TEST_F(Consent, AFormTheHostNeverAnswersStillLetsTheGameStart) {
    config().country = "us";
    // Asks for the form although the country is outside the EU, so no terms dialog stands between
    // the form and the game.
    config().consentRegion = 1;
    config().consentAnswer = Answer::Never;
    startUp();
    // One second before the timeout neither the game nor the ads have started. The 2 s that follow
    // end one second past it.
    advance(GDPRSdk::kAnswerTimeout - 1.f);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(callIndex("com/tozu/gamesdk/AdSdk/AdSdk.initAds"), -1);
    advance(2.f);
    EXPECT_EQ(entered, 1);
}

TEST_F(Consent, OutsideAConsentRegionTheFormAnswersAtOnceWithoutTheHost) {
    std::vector<bool> answers;
    GDPRSdk::getInstance()->startGDPR([&](bool ok) { answers.push_back(ok); });
    // No frame is advanced before this check, so the callback ran inside startGDPR itself.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(callIndex("com/tozu/gamesdk/GDPR/GdprSdk.startGDPR"), -1);
}

TEST_F(Consent, TheFormsAnswerReachesTheLatestCallerOnce) {
    config().country = "de";
    std::vector<std::string> answers;
    GDPRSdk::getInstance()->startGDPR([&](bool) { answers.push_back("first"); });
    // Asks again before the host has answered the first request. The later callback takes the
    // place of the earlier one, and the single answer goes to it.
    GDPRSdk::getInstance()->updateGDPR([&](bool ok) { answers.push_back(ok ? "second yes" : "second no"); });
    advance(1.f);
    EXPECT_EQ(answers, std::vector<std::string>{"second yes"});
}

struct CountryCase {
    const char* code;
    bool eu;
};
class EuCountry : public ::testing::TestWithParam<CountryCase> {};

TEST_P(EuCountry, MatchesTheFirstTwoLettersInEitherCase) {
    EXPECT_EQ(GDPRChecker::isEUCountryCode(GetParam().code), GetParam().eu);
}

// "fr_FR" counts by its first two letters, "d" and the empty code are too short to match, and "gb"
// and "ch" are European countries outside the EU.
INSTANTIATE_TEST_SUITE_P(Codes, EuCountry,
                         ::testing::Values(CountryCase{"de", true}, CountryCase{"DE", true},
                                           CountryCase{"hr", true}, CountryCase{"Fr", true},
                                           CountryCase{"fr_FR", true}, CountryCase{"us", false},
                                           CountryCase{"gb", false}, CountryCase{"d", false},
                                           CountryCase{"", false}, CountryCase{"ch", false}));

}  // namespace
