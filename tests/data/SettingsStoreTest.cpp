// The settings store: reads each key from the engine store once, writes a key only when its value
// changes, and raises the changed flag on every real write.
#include <cmath>

#include "DataFixture.h"

namespace {

class SettingsStore : public DataFixture {};

TEST_F(SettingsStore, ReadsEachKeyOnceAndTheFirstDefaultWins) {
    EXPECT_EQ(settings()->getIntegerForKey("t_int", 3), 3);
    EXPECT_EQ(settings()->getIntegerForKey("t_int", 5), 3);

    // Values changed in the engine store behind the cache are not read again in this run.
    engineStore()->setIntegerForKey("t_seen", 7);
    EXPECT_EQ(settings()->getIntegerForKey("t_seen", 0), 7);
    engineStore()->setIntegerForKey("t_seen", 8);
    engineStore()->setStringForKey("t_text", "stored");
    EXPECT_EQ(settings()->getStringForKey("t_text", "x"), "stored");
    engineStore()->setStringForKey("t_text", "changed");
    EXPECT_EQ(settings()->getIntegerForKey("t_seen", 0), 7);
    EXPECT_EQ(settings()->getStringForKey("t_text", "x"), "stored");
    // Reads never write.
    EXPECT_EQ(writes("t_int"), 0);
}

// One write per real change, for every type; the flag follows the writes.
struct WriteCase {
    const char* name;
    std::function<void()> prime;  // what happened to the key before (read, write or nothing)
    std::function<void()> set;
    int expectedWrites;
    bool expectedChanged;
};

class SettingsStoreWrites : public DataFixture, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SettingsStoreWrites, WritesOnlyWhenTheValueChanges) {
    const auto& c = GetParam();
    c.prime();
    settings()->localChanged = false;
    int before = writes("k");
    c.set();
    EXPECT_EQ(writes("k") - before, c.expectedWrites);
    EXPECT_EQ(settings()->localChanged, c.expectedChanged);
}

QZUserDefault* store() {
    return QZUserDefault::getInstance();
}

INSTANTIATE_TEST_SUITE_P(
    Types, SettingsStoreWrites,
    ::testing::Values(
        WriteCase{"IntSameAsRead", [] { store()->getIntegerForKey("k", 4); },
                  [] { store()->setIntegerForKey("k", 4); }, 0, false},
        WriteCase{"IntChanged", [] { store()->getIntegerForKey("k", 4); },
                  [] { store()->setIntegerForKey("k", 5); }, 1, true},
        // A key never read in this run is written even though the engine store already holds it.
        WriteCase{"UnreadKeyAlwaysWritten", [] { eng::UserDefault::getInstance()->setIntegerForKey("k", 9); },
                  [] { store()->setIntegerForKey("k", 9); }, 1, true},
        WriteCase{"BoolSame", [] { store()->setBoolForKey("k", true); },
                  [] { store()->setBoolForKey("k", true); }, 0, false},
        WriteCase{"BoolChanged", [] { store()->setBoolForKey("k", true); },
                  [] { store()->setBoolForKey("k", false); }, 1, true},
        WriteCase{"FloatSame", [] { store()->setFloatForKey("k", 1.5f); },
                  [] { store()->setFloatForKey("k", 1.5f); }, 0, false},
        WriteCase{"FloatNaNAlwaysWritten", [] { store()->setFloatForKey("k", NAN); },
                  [] { store()->setFloatForKey("k", NAN); }, 1, true},
        WriteCase{"DoubleSame", [] { store()->setDoubleForKey("k", 0.25); },
                  [] { store()->setDoubleForKey("k", 0.25); }, 0, false},
        WriteCase{"StringSame", [] { store()->setStringForKey("k", std::string("a\0b", 3)); },
                  [] { store()->setStringForKey("k", std::string("a\0b", 3)); }, 0, false},
        WriteCase{"StringDiffersAfterNul", [] { store()->setStringForKey("k", std::string("a\0b", 3)); },
                  [] { store()->setStringForKey("k", std::string("a\0c", 3)); }, 1, true},
        // The six caches are independent: the int entry does not answer for the bool.
        WriteCase{"SameKeyOtherType", [] { store()->setIntegerForKey("k", 1); },
                  [] { store()->setBoolForKey("k", true); }, 1, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(SettingsStore, ValuesPersistAcrossARun) {
    settings()->setIntegerForKey("t_i", -12);
    settings()->setBoolForKey("t_b", true);
    settings()->setFloatForKey("t_f", 2.5f);
    settings()->setDoubleForKey("t_d", 1e300);
    settings()->setStringForKey("t_s", "\xff\xfe raw");
    reopen();
    EXPECT_EQ(settings()->getIntegerForKey("t_i", 0), -12);
    EXPECT_TRUE(settings()->getBoolForKey("t_b", false));
    EXPECT_EQ(settings()->getFloatForKey("t_f", 0.f), 2.5f);
    EXPECT_EQ(settings()->getDoubleForKey("t_d", 0.0), 1e300);
    EXPECT_EQ(settings()->getStringForKey("t_s", ""), "\xff\xfe raw");
}

TEST_F(SettingsStore, FirstSyncFlagBypassesTheCacheAndTheChangedFlag) {
    EXPECT_TRUE(settings()->isFirstSyncRemote());
    settings()->setFirstSyncRemote(true);
    EXPECT_EQ(writes("mFirstSyncRemote"), 0);

    settings()->localChanged = false;
    settings()->setFirstSyncRemote(false);
    EXPECT_FALSE(settings()->isFirstSyncRemote());
    EXPECT_EQ(writes("mFirstSyncRemote"), 1);
    EXPECT_FALSE(engineStore()->getBoolForKey("mFirstSyncRemote", true));
    EXPECT_FALSE(settings()->localChanged);
}

TEST_F(SettingsStore, ValueMapIsEmpty) {
    EXPECT_TRUE(settings()->getValueMap().empty());
}

TEST_F(SettingsStore, ClearCachesReadsTheEngineStoreAgain) {
    EXPECT_EQ(settings()->getIntegerForKey("t_c", 1), 1);
    engineStore()->setIntegerForKey("t_c", 2);  // the host erased or changed the stored data
    settings()->clearCaches();
    EXPECT_FALSE(settings()->localChanged);
    EXPECT_EQ(settings()->getIntegerForKey("t_c", 1), 2);
}

}  // namespace
