/*
 * Checks how language codes, names and texts hang together: the mapping between codes and names,
 * the choice between a saved and a device language, the loading of text tables, and the list of
 * languages a support file offers. The Languages fixture points file lookup at a small resource
 * tree and pins the locale variables, so the machine's own settings do not leak in. Its tests call
 * init() with a support list first, may then switch language, and read the result through
 * getLocalString() and the manager's getters. The saved choice lives under "game_lang" in
 * UserDefault, and the loaded texts sit in CStrinCfg; both are singletons, so what a test does to
 * them is visible through later calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "AppUtilsFixture.h"
#include "engine/platform/UserDefault.h"

namespace {

struct NameCase {
    int code;
    const char* name;
};

class LanguageNames : public ::testing::TestWithParam<NameCase> {};

// Codes without a name of their own fall back to "english", both outside the table (-1, 25) and
// inside its range (17, 22).
TEST_P(LanguageNames, CodeToName) {
    EXPECT_EQ(MultiLanguageManager::toString(GetParam().code), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageNames,
                         ::testing::Values(NameCase{0, "english"}, NameCase{2, "chinese_tradition"},
                                           NameCase{7, "dutch"}, NameCase{17, "english"},
                                           NameCase{22, "english"}, NameCase{24, "farsi"},
                                           NameCase{25, "english"}, NameCase{-1, "english"}));

// parse() is not the inverse of toString(): code 7 is named "dutch", yet "dutch" parses to 0. The
// match is exact, so a capital letter, an empty text or a path in front of a known name also gives
// 0.
TEST(LanguageParse, ReadsBackOnlyTheOfferedNames) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"english", 0},  {"french", 3},      {"chinese_tradition", 2},
        {"farsi", 24},   {"vietnamese", 21}, {"dutch", 0},
        {"polish", 0},   {"French", 0},      {"", 0},
        {"../french", 0}};
    for (const auto& [name, code] : cases) EXPECT_EQ(MultiLanguageManager::parse(name), code) << name;
}

// Texts and languages over a small resource tree of their own.
class Languages : public AppUtilsFixture {
protected:
    static constexpr const char* kLocaleVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    void SetUp() override {
        AppUtilsFixture::SetUp();
        // The value is copied into a string because setenv() and unsetenv() may invalidate what
        // getenv() returned. nullopt marks a variable that was not set, which differs from one set
        // to an empty text.
        for (const char* var : kLocaleVars) {
            const char* value = std::getenv(var);
            savedLocale.emplace_back(var, value ? std::optional<std::string>(value) : std::nullopt);
        }
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(fixture("lang") + "/");
        eng::FileUtils::getInstance()->setSearchPaths({});
        // By the usual locale rules these three outrank LANG, so they must be gone for the LANG
        // value of a test to decide.
        for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(var);
        setenv("LANG", "en_US.UTF-8", 1);
    }
    void TearDown() override {
        // A variable that was absent is removed again instead of being set to an empty text, so
        // the process gets back the environment it started with.
        for (const auto& [var, value] : savedLocale) {
            if (value) {
                setenv(var, value->c_str(), 1);
            } else {
                unsetenv(var);
            }
        }
        AppUtilsFixture::TearDown();
    }
    MultiLanguageManager* manager() { return MultiLanguageManager::getInstance(); }
    std::vector<std::pair<const char*, std::optional<std::string>>> savedLocale;
};

TEST_F(Languages, AKeyNoTableHoldsAnswersItself) {
    manager()->init("db/language_support.json");
    // An unknown key comes back as the text itself, while a null key gives an empty string.
    EXPECT_EQ(getLocalString("no_such_key"), "no_such_key");
    EXPECT_EQ(getLocalString(nullptr), "");
    EXPECT_EQ(getLocalString("hello"), "Hello");
    EXPECT_EQ(getLocalString("only_base"), "Base only");
    EXPECT_EQ(getLocalString("spaced"), "  two\nlines & more  ");  // spacing kept, entities read
}

TEST_F(Languages, AnUnofferedDeviceLanguageReadsEnglishAndNamesEnglishFiles) {
    setenv("LANG", "nl_NL.UTF-8", 1);
    manager()->init("db/language_support.json");
    // Type and name part ways here: the type stays the device's Dutch, while texts and the file
    // name use English.
    EXPECT_EQ(manager()->getCurLanguageType(), LANGUAGE_DUTCH);
    EXPECT_EQ(getLocalString("hello"), "Hello");
    // Only offered languages name files: a Dutch device loads the English sheet and pictures.
    EXPECT_EQ(manager()->getCurLanguageString(), "english");
    // A language taken from the device is not stored, so a later change of device language can
    // still take effect.
    EXPECT_FALSE(eng::UserDefault::getInstance()->hasKey("game_lang"));
}

TEST_F(Languages, TheSavedLanguageWinsOverTheDeviceAndOnlyAChoiceSavesIt) {
    setenv("LANG", "de_DE.UTF-8", 1);
    eng::UserDefault::getInstance()->setIntegerForKey("game_lang", LANGUAGE_FRENCH);
    manager()->init("db/language_support.json");
    EXPECT_EQ(manager()->getCurLanguageString(), "french");
    EXPECT_EQ(getLocalString("hello"), "Bonjour");
    // The one write counted is the test's own two steps above; init() read the saved value without
    // writing it back.
    EXPECT_EQ(eng::UserDefault::getInstance()->getWriteCount("game_lang"), 1);

    // Loading with false switches the language but leaves the saved French alone; changeLanguage()
    // below is what stores the new choice.
    manager()->loadLanguage(LANGUAGE_ENGLISH, false);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("game_lang", -1), LANGUAGE_FRENCH);
    manager()->changeLanguage(LANGUAGE_ENGLISH);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("game_lang", -1), LANGUAGE_ENGLISH);
}

// Tables are laid over each other, not swapped. After French and then English, "hello" is
// overwritten, but "only_french" keeps its French text because the English table has no entry to
// replace it.
TEST_F(Languages, AnotherLanguageKeepsTextsItLacks) {
    manager()->init("db/language_support.json");
    manager()->loadLanguage(LANGUAGE_FRENCH, false);
    manager()->loadLanguage(LANGUAGE_ENGLISH, false);
    EXPECT_EQ(getLocalString("hello"), "Hello");
    EXPECT_EQ(getLocalString("only_french"), "Seulement en français");
}

TEST_F(Languages, ABrokenTableChangesNothing) {
    manager()->init("db/language_support.json");
    // The entry count is taken after init(), so it shows whether the failed load added or dropped
    // texts. The language itself still moves: the name reads "german" although the texts stay
    // English.
    const size_t before = CStrinCfg::getInstance()->size();
    manager()->loadLanguage(LANGUAGE_GERMAN, false);  // german.xml is not well-formed
    EXPECT_EQ(CStrinCfg::getInstance()->size(), before);
    EXPECT_EQ(getLocalString("hello"), "Hello");
    EXPECT_EQ(manager()->getCurLanguageString(), "german");
}

// The support list: which entries are offered.
struct SupportCase {
    // Also used as the test name suffix, so it must be unique and hold just letters, digits or
    // underscores.
    const char* name;
    std::string json;  // empty: no file at all
    std::vector<int> offered;
};

class SupportList : public Languages, public ::testing::WithParamInterface<SupportCase> {};

// The offered codes are compared in file order, and the count must agree with the list.
TEST_P(SupportList, OffersEntriesWithoutOrWithATrueSupport) {
    const SupportCase& c = GetParam();
    std::string path = writablePath() + "support.json";
    if (!c.json.empty()) eng::FileUtils::getInstance()->writeStringToFile(c.json, path);
    manager()->init(path);
    std::vector<int> offered;
    for (const auto& info : manager()->getDisplayNameList()) offered.push_back(info.type);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(manager()->getSupportLanguageCount(), static_cast<int>(c.offered.size()));
}

// Builds a JSON array of n identical French entries, with a comma before each entry except the
// first; n = 0 gives "[]".
std::string manyEntries(int n) {
    std::string json = "[";
    for (int i = 0; i < n; ++i) json += std::string(i ? "," : "") + R"({"type":"french","name":"F"})";
    return json + "]";
}

// An entry counts when "support" is absent or the JSON value true; false, "yes" and 1 all drop it,
// which leaves 0 and 5 in the first case. Type and name must both be texts. Duplicates are kept,
// and a list of 30 is cut to 25.
INSTANTIATE_TEST_SUITE_P(
    Files, SupportList,
    ::testing::Values(
        SupportCase{"SupportFlags",
                    R"([{"type":"english","name":"E"},{"type":"french","name":"F","support":false},
                        {"type":"german","name":"G","support":true},{"type":"spanish","name":"S","support":"yes"},
                        {"type":"russian","name":"R","support":1}])",
                    {0, 5}},
        SupportCase{
            "EntriesWithoutTextTypeOrName",
            R"([{"type":3,"name":"x"},{"name":"no type"},{"type":"german"},{"type":"french","name":"F"}])",
            {3}},
        SupportCase{"NotAList", R"({"type":"french","name":"F"})", {}}, SupportCase{"NotJson", "[{", {}},
        SupportCase{"NoFile", "", {}},
        SupportCase{"MoreThanTheGameHolds", manyEntries(30), std::vector<int>(25, 3)}),
    [](const auto& c) { return std::string(c.param.name); });

// A missing list offers nothing, so the saved French remains the type while texts and file name
// fall back to English.
TEST_F(Languages, WithoutASupportListEveryLanguageReadsEnglish) {
    eng::UserDefault::getInstance()->setIntegerForKey("game_lang", LANGUAGE_FRENCH);
    manager()->init("db/missing_support.json");
    EXPECT_EQ(manager()->getCurLanguageType(), LANGUAGE_FRENCH);
    EXPECT_EQ(getLocalString("hello"), "Hello");
    EXPECT_EQ(manager()->getCurLanguageString(), "english");
}

struct LocaleCase {
    const char* locale;
    int code;
};

class DeviceLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DeviceLocale, MapsToTheGamesCodes) {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(var);
    setenv("LANG", GetParam().locale, 1);
    EXPECT_EQ(deviceLanguage(), GetParam().code);
}

// The region matters for Chinese (TW gives 2, CN gives 1), and the encoding suffix may be absent.
// The language part must match as a whole: "frx" starts with "fr" but still gives 0, as do "C" and
// an empty value.
INSTANTIATE_TEST_SUITE_P(Locales, DeviceLocale,
                         ::testing::Values(LocaleCase{"nl_NL.UTF-8", 7}, LocaleCase{"fr_CA", 3},
                                           LocaleCase{"zh_TW.UTF-8", 2}, LocaleCase{"zh_CN.UTF-8", 1},
                                           LocaleCase{"pt_BR", 12}, LocaleCase{"C", 0}, LocaleCase{"", 0},
                                           LocaleCase{"frx_XX", 0}));

}  // namespace
