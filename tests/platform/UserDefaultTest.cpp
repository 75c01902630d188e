/*
 * Drives the SQLite-backed key-value store through its public calls and then looks at what reached
 * the disk: by destroying and reopening the store, by reading the file over a second SQLite
 * connection, or from the parent after a forked child has ended. The store is a process-wide
 * singleton that finds its folder through FileUtils, another singleton, so the fixture resets both
 * around a test and points them at a temporary folder. Helpers that plant an old, damaged or
 * blocked file must run before getInstance, because that call opens the store. Parameterised
 * suites repeat one check over value types, batch sizes and kinds of bad file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

using eng::UserDefault;

namespace {

class StoreTest : public ::testing::Test {
protected:
    // Both singletons may be left over from an earlier test, so they go first; the next
    // getInstance then builds a store under this test's folder. The data folder is named here but
    // not created, so a test that plants a file in it makes the folder itself.
    void SetUp() override {
        UserDefault::destroyInstance();
        eng::FileUtils::destroyInstance();
        eng::FileUtils::getInstance()->setWritablePath(dir.path() + "data");
    }
    // The store closes here, while its folder still exists: dir is a member and deletes the folder
    // later, when the fixture is destroyed. The log sink is reset because the tests install
    // lambdas that refer to their own local strings.
    void TearDown() override {
        UserDefault::destroyInstance();
        eng::FileUtils::destroyInstance();
        eng::setLogSink(nullptr);
    }
    // Destroying the instance drops what the run holds in memory, so reads after this come from
    // the file. Pointers taken earlier are stale afterwards, which is why callers go on with the
    // returned one.
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::string storeFile() const { return dir.path() + "data/UserDefault.sqlite"; }
    std::vector<std::string> filesInData() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir.path() + "data")) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

    TempDir dir;
};

// What each getter answers for one stored value; the default of every getter is distinct so a
// default answer is recognisable.
struct Answers {
    bool b;
    int i;
    int64_t l;
    float f;
    double d;
    std::string s;
};
// A bool has just two values, so with true as the default it is a false answer that shows the
// stored value was read. The float and double defaults are exact in binary, so comparing them with
// EXPECT_EQ is sound.
constexpr bool kDefB = true;
constexpr int kDefI = -7;
constexpr int64_t kDefL = -70;
constexpr float kDefF = -7.5f;
constexpr double kDefD = -75.25;
const char* const kDefS = "default";

struct TypeCase {
    const char* name;
    std::function<void(UserDefault*, const char*)> set;  // null: the key is never written
    Answers expected;
};

class StoreTypes : public StoreTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(StoreTypes, ReadsAnswerTheValueOrTheDefaultAndSurviveAReopen) {
    const TypeCase& c = GetParam();
    // Keys are arbitrary text, quotes and SQL included.
    const char* key = "it's \"the\" key'; DROP TABLE kv; --";
    UserDefault* store = UserDefault::getInstance();
    if (c.set) c.set(store, key);
    // The first pass asks the store that took the write, the second asks one rebuilt from the
    // file, and both must give the same answers. An empty string still counts as a present key:
    // hasKey depends on whether anything was set, not on the value.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "after reopening");
        EXPECT_EQ(store->getBoolForKey(key, kDefB), c.expected.b);
        EXPECT_EQ(store->getIntegerForKey(key, kDefI), c.expected.i);
        EXPECT_EQ(store->getLargeIntForKey(key, kDefL), c.expected.l);
        EXPECT_EQ(store->getFloatForKey(key, kDefF), c.expected.f);
        EXPECT_EQ(store->getDoubleForKey(key, kDefD), c.expected.d);
        EXPECT_EQ(store->getStringForKey(key, kDefS), c.expected.s);
        EXPECT_EQ(store->hasKey(key), static_cast<bool>(c.set));
        store = reopen();
    }
}

// The length is passed because the text holds a zero byte that would end a plain C string. The
// literal has 12 bytes, so 13 also takes in its terminating zero, and the value carries a second
// zero byte just before the quotes.
const std::string kOddText = std::string("na\0me \xC3\xA9t\xC3\xA9 ", 13) + "'\"%";

// The expected answers spell out the conversion rules. Booleans and integers answer the bool and
// number getters, as 42 reads as true and 42.0; reals answer the float and double getters alone;
// strings answer the string getter alone, so "12" is not parsed. 5000000000 does not fit an int,
// so getIntegerForKey gives its default and does not cut the value down. A stored 0.1f read as a
// double is the widened float, not 0.1.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreTypes,
    ::testing::Values(TypeCase{"Absent", nullptr, {kDefB, kDefI, kDefL, kDefF, kDefD, kDefS}},
                      TypeCase{"Bool",
                               [](UserDefault* u, const char* k) { u->setBoolForKey(k, false); },
                               {false, 0, 0, 0, 0, kDefS}},
                      TypeCase{"Int",
                               [](UserDefault* u, const char* k) { u->setIntegerForKey(k, 42); },
                               {true, 42, 42, 42, 42, kDefS}},
                      TypeCase{"LargeIntBeyondInt",
                               [](UserDefault* u, const char* k) { u->setLargeIntForKey(k, 5000000000LL); },
                               {true, kDefI, 5000000000LL, 5e9f, 5e9, kDefS}},
                      TypeCase{"Float",
                               [](UserDefault* u, const char* k) { u->setFloatForKey(k, 0.1f); },
                               {kDefB, kDefI, kDefL, 0.1f, static_cast<double>(0.1f), kDefS}},
                      TypeCase{"Double",
                               [](UserDefault* u, const char* k) { u->setDoubleForKey(k, 1.0 / 3.0); },
                               {kDefB, kDefI, kDefL, static_cast<float>(1.0 / 3.0), 1.0 / 3.0, kDefS}},
                      TypeCase{"NumericString",
                               [](UserDefault* u, const char* k) { u->setStringForKey(k, "12"); },
                               {kDefB, kDefI, kDefL, kDefF, kDefD, "12"}},
                      TypeCase{"OddString",
                               [](UserDefault* u, const char* k) { u->setStringForKey(k, kOddText); },
                               {kDefB, kDefI, kDefL, kDefF, kDefD, kOddText}},
                      TypeCase{"EmptyString",
                               [](UserDefault* u, const char* k) { u->setStringForKey(k, ""); },
                               {kDefB, kDefI, kDefL, kDefF, kDefD, ""}},
                      TypeCase{"LastWriteWins",
                               [](UserDefault* u, const char* k) {
                                   // The second write changes the type as well as the value. The
                                   // string getter must then answer its default, so nothing of
                                   // "first" may remain under the key.
                                   u->setStringForKey(k, "first");
                                   u->setIntegerForKey(k, 3);
                               },
                               {true, 3, 3, 3, 3, kDefS}}),
    [](const auto& c) { return std::string(c.param.name); });

// SQLite keeps a NaN as NULL; the store still answers NaN after a restart, not 0.
TEST_F(StoreTest, ANotANumberStaysNotANumberAfterAReopen) {
    UserDefault* store = UserDefault::getInstance();
    store->setFloatForKey("f", std::numeric_limits<float>::quiet_NaN());
    store->setDoubleForKey("d", std::numeric_limits<double>::quiet_NaN());
    store = reopen();
    // The defaults are ordinary numbers, so a lost row would answer 1 and a NULL read as a plain
    // number would answer 0; both fail isnan.
    EXPECT_TRUE(std::isnan(store->getFloatForKey("f", 1.f)));
    EXPECT_TRUE(std::isnan(store->getDoubleForKey("d", 1.0)));
    EXPECT_EQ(store->getIntegerForKey("d", 4), 4) << "a real value still answers no integer read";
}

// Rows another reader of the file can see: what has been committed.
int committedRows(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM kv", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        rows = sqlite3_column_int(st, 0);
    // The statement goes before the connection, since sqlite3_close refuses to close while a
    // statement is still open. Finalizing a null statement, as after a failed prepare, does
    // nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

TEST_F(StoreTest, ABatchCommitsItsValuesTogetherWhenTheOutermostBatchCloses) {
    UserDefault* store = UserDefault::getInstance();
    {
        UserDefault::Batch outer(store);
        store->setIntegerForKey("a", 1);
        {
            UserDefault::Batch inner(store);
            store->setStringForKey("b", "two");
            EXPECT_TRUE(store->inBatch());
        }
        store->setBoolForKey("c", true);
        EXPECT_EQ(store->getIntegerForKey("a"), 1) << "the run reads its values at once";
        // The inner batch has already closed at this point, so 0 rows shows that closing a nested
        // batch commits nothing. When the outer one closes, a, b and c appear together as 3 rows.
        EXPECT_EQ(committedRows(storeFile()), 0) << "nothing is committed before the batch closes";
    }
    EXPECT_FALSE(store->inBatch());
    EXPECT_EQ(committedRows(storeFile()), 3);
    store->setIntegerForKey("d", 4);
    EXPECT_EQ(committedRows(storeFile()), 4) << "outside a batch every set commits at once";
    store = reopen();
    EXPECT_EQ(store->getStringForKey("b"), "two");
}

// A batch writes its values many to a statement; counts around a statement's size (64) leave
// none out, a key set again later in the batch keeps its last value, and a delete in the batch
// comes after the sets before it.
class BatchSizes : public StoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(BatchSizes, EveryValueOfTheBatchIsThereAfterAReopen) {
    const int count = GetParam();
    auto key = [](int i) { return "k" + std::to_string(i); };
    UserDefault* store = UserDefault::getInstance();
    // This row is committed before the batch starts, so another connection counts 1 row for as
    // long as the batch is open. The batch then sets and deletes the same key: if the delete were
    // written ahead of the pending set, "gone" would come back.
    store->setStringForKey("gone", "before the batch");
    {
        UserDefault::Batch batch(store);
        for (int i = 0; i < count; ++i) {
            if (i % 3 == 0)
                store->setIntegerForKey(key(i).c_str(), i);
            else if (i % 3 == 1)
                store->setStringForKey(key(i).c_str(), "v" + std::to_string(i));
            else
                store->setDoubleForKey(key(i).c_str(), i + 0.25);
        }
        store->setIntegerForKey(key(0).c_str(), -1);  // set again after many others were written
        store->setStringForKey("gone", "in the batch");
        store->deleteValueForKey("gone");
        store->setBoolForKey("late", true);
        EXPECT_EQ(committedRows(storeFile()), 1) << "nothing of the batch is committed before it closes";
    }
    // The batch leaves count numbered keys plus "late", and the row "gone" has been removed.
    // Setting key 0 again replaces its value and adds no row, so a count of 64 ends with 65 rows.
    EXPECT_EQ(committedRows(storeFile()), count + 1);
    store = reopen();
    EXPECT_EQ(store->getIntegerForKey(key(0).c_str(), 0), -1);
    // Starts at 1 because key 0 was overwritten with -1 and is checked above. The three kinds of
    // value take turns by i % 3, so neighbouring rows written together differ in type: k3 is the
    // integer 3, k4 the string "v4" and k5 the real 5.25.
    for (int i = 1; i < count; ++i) {
        SCOPED_TRACE(key(i));
        if (i % 3 == 0)
            EXPECT_EQ(store->getIntegerForKey(key(i).c_str(), -5), i);
        else if (i % 3 == 1)
            EXPECT_EQ(store->getStringForKey(key(i).c_str()), "v" + std::to_string(i));
        else
            EXPECT_EQ(store->getDoubleForKey(key(i).c_str()), i + 0.25);
    }
    EXPECT_FALSE(store->hasKey("gone"));
    EXPECT_TRUE(store->getBoolForKey("late"));
}

INSTANTIATE_TEST_SUITE_P(Store, BatchSizes, ::testing::Values(1, 63, 64, 65, 139, 500));

// A value the file already holds is not written again; one the file refused is, even when it is
// set to what the run already reads.
TEST_F(StoreTest, AValueSetAgainAfterTheFileRefusedItIsWritten) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("kept", 7);
    store->setIntegerForKey("kept", 7);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's single write lock at once, without waiting for a first write.
    // Until the rollback below, the store can read the file but cannot write to it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setIntegerForKey("late", 1);  // the other writer holds the file: refused after the wait
    EXPECT_EQ(store->getIntegerForKey("late"), 1) << "the run still reads it";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The value equals what the run already reads, so a store that compared it with its memory
    // alone would skip this write and lose it. Skipping is right when the file is known to hold
    // the value, as with "kept".
    store->setIntegerForKey("late", 1);
    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("late"), 1);
    EXPECT_EQ(store->getIntegerForKey("kept"), 7);
}

TEST_F(StoreTest, AStoreClosedInsideABatchKeepsTheBatchsValues) {
    UserDefault* store = UserDefault::getInstance();
    // The batch is opened by a bare call and left open on purpose. A Batch object would outlive
    // the store that reopen destroys, and would be left with a stale pointer.
    store->beginBatch();
    store->setIntegerForKey("a", 5);
    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("a"), 5);
}

class CountingDelegate : public eng::UserDefaultDelegate {
public:
    // The key is recorded before the throw, so seen lists the failing call too.
    void onValueWritten(const std::string& key) override {
        seen.push_back(key);
        if (throwOnWrite) throw std::runtime_error("delegate");
    }
    std::vector<std::string> seen;
    bool throwOnWrite = false;
};

TEST_F(StoreTest, EveryWriteIsCountedAndToldToTheDelegate) {
    UserDefault* store = UserDefault::getInstance();
    CountingDelegate delegate;
    store->setDelegate(&delegate);
    // Setting an equal value again still counts and is still reported, whether or not the file
    // needs it, and so does a delete. That makes 3 for "gold" (1, 1 and true) and 2 for "name"
    // (one set, one delete).
    store->setIntegerForKey("gold", 1);
    store->setIntegerForKey("gold", 1);
    store->setStringForKey("name", "a");
    store->deleteValueForKey("name");
    delegate.throwOnWrite = true;
    std::string logged;
    eng::setLogSink([&](const std::string& line) { logged += line; });
    store->setBoolForKey("gold", true);  // a throwing delegate does not stop the write
    EXPECT_NE(logged.find("gold"), std::string::npos);

    EXPECT_EQ(store->getWriteCount("gold"), 3);
    EXPECT_EQ(store->getWriteCount("name"), 2);
    EXPECT_EQ(store->getWriteCount("never"), 0);
    EXPECT_EQ(delegate.seen, (std::vector<std::string>{"gold", "gold", "name", "name", "gold"}));
    EXPECT_FALSE(store->hasKey("name"));
    store->setDelegate(nullptr);
    EXPECT_TRUE(reopen()->getBoolForKey("gold", false));
}

// A store written by earlier builds: the same table with a rowid beside its key index, in WAL mode.
void writeRowidStore(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL;"
                 "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                 "INSERT INTO kv VALUES ('gold', 2, 1234), ('name', 6, 'Ana'), ('sound', 1, 0),"
                 " ('ratio', 5, NULL), ('big', 3, 5000000000), ('later', 9, 'kept');"
                 "PRAGMA user_version = 1;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// One answer of a query on the file from another connection.
std::string queryFile(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    std::string out = "<none>";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "<null>";
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The wr column is 1 for a table made WITHOUT ROWID and 0 for an ordinary one, so it tells whether
// the move has happened.
constexpr const char* kKeyedTable = "SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = 'kv'";

// The default passed for "sound" is true, so the stored false cannot be mistaken for a missing
// row. The row "later" is left out, because the store's getters are not expected to know its type;
// it is read through SQL.
void expectEarlierValues(UserDefault* store) {
    EXPECT_EQ(store->getIntegerForKey("gold"), 1234);
    EXPECT_EQ(store->getStringForKey("name"), "Ana");
    EXPECT_FALSE(store->getBoolForKey("sound", true));
    EXPECT_TRUE(std::isnan(store->getDoubleForKey("ratio")));
    EXPECT_EQ(store->getLargeIntForKey("big"), 5000000000LL);
}

TEST_F(StoreTest, AnEarlierStoreMovesToTheKeyedTableWithEveryValue) {
    std::filesystem::create_directories(dir.path() + "data");
    writeRowidStore(storeFile());
    UserDefault* store = UserDefault::getInstance();
    expectEarlierValues(store);
    EXPECT_EQ(queryFile(storeFile(), kKeyedTable), "1");
    store->setIntegerForKey("gold", 1300);
    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("gold"), 1300);
    EXPECT_EQ(store->getStringForKey("name"), "Ana");
    EXPECT_EQ(queryFile(storeFile(), "SELECT value FROM kv WHERE key = 'later'"), "kept")
        << "a row of a type this game does not know stays in the file";
    // Six rows again: the new value of "gold" replaced its row, and the row of unknown type was
    // carried over.
    EXPECT_EQ(committedRows(storeFile()), 6);
}

// The move needs the file's write lock; while another writer holds it, the old table serves.
TEST_F(StoreTest, AnEarlierStoreThatCannotMoveKeepsWorkingOnItsOldTable) {
    std::filesystem::create_directories(dir.path() + "data");
    writeRowidStore(storeFile());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
    // The lock has to be taken before getInstance, because the move is tried while the store
    // opens. It is released right after, so that the later write to "name" can reach the old
    // table.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string logged;
    eng::setLogSink([&](const std::string& line) { logged += line + "\n"; });
    UserDefault* store = UserDefault::getInstance();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_NE(logged.find("cannot move the store"), std::string::npos) << logged;
    // The lock is free by now, yet the table is still the old one: the store does not try the move
    // again while it stays open. The reopen below does it, and "Bea", written to the old table in
    // between, must come across.
    EXPECT_EQ(queryFile(storeFile(), kKeyedTable), "0");
    expectEarlierValues(store);
    store->setStringForKey("name", "Bea");
    store = reopen();  // the next open moves it
    EXPECT_EQ(queryFile(storeFile(), kKeyedTable), "1");
    EXPECT_EQ(store->getStringForKey("name"), "Bea");
    EXPECT_EQ(store->getIntegerForKey("gold"), 1234);
}

// Writes a file the store cannot use; answers the bytes that must be kept aside.
struct UnusableCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* asideTag;
};

class UnusableStore : public StoreTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableStore, IsMovedAsideAndAFreshStoreStarts) {
    const UnusableCase& c = GetParam();
    std::filesystem::create_directories(dir.path() + "data");
    c.make(storeFile());
    // The bytes are read before the store opens, as opening moves the file away and puts a new one
    // under the same name.
    std::ifstream in(storeFile(), std::ios::binary);
    std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::string logged;
    eng::setLogSink([&](const std::string& line) { logged += line + "\n"; });
    UserDefault* store = UserDefault::getInstance();
    EXPECT_FALSE(store->hasKey("old"));
    EXPECT_TRUE(store->isSaving());
    EXPECT_NE(store->getMovedAsidePath(), "");
    store->setIntegerForKey("level", 5);
    EXPECT_EQ(reopen()->getIntegerForKey("level", 0), 5) << "the fresh store is a real, lasting store";

    std::string aside;
    for (const auto& name : filesInData()) {
        // rfind with position 0 matches at the start of the name only, as in
        // "UserDefault.sqlite.corrupt-" followed by a suffix. The -wal and -shm names are skipped
        // because they may sit beside the moved file and would be compared in its place.
        if (name.rfind(std::string("UserDefault.sqlite") + c.asideTag, 0) == 0 &&
            name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
            aside = name;
        }
    }
    ASSERT_FALSE(aside.empty()) << "no file moved aside; log:\n" << logged;
    std::ifstream kept(dir.path() + "data/" + aside, std::ios::binary);
    std::string after((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    // EXPECT_TRUE on the comparison keeps a mismatch from printing kilobytes of binary data, as
    // EXPECT_EQ would.
    EXPECT_TRUE(after == before) << "the unusable file keeps its bytes";
    EXPECT_NE(logged.find(aside), std::string::npos) << logged;
}

// A fixed formula gives the same bytes on each run. They begin 0x00, 0xEF, which is not the text
// an SQLite file starts with, so the file fails at its header.
void writeGarbage(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 8192; ++i) out.put(static_cast<char>((i * 7919) & 0xFF));
}

// This file is sound SQLite with a readable row "old"; the version number is what makes it
// unusable. If the store opened it anyway, hasKey("old") would be true and the test would fail.
void writeNewerStore(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE kv (key TEXT PRIMARY KEY, type INTEGER, value);"
                 "INSERT INTO kv VALUES ('old', 2, 1); PRAGMA user_version = 99;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A real store whose table pages were overwritten: the header still says SQLite.
void writeDamagedStore(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA page_size=1024; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                 "NULL, value);",
                 nullptr, nullptr, nullptr);
    for (int i = 0; i < 200; ++i) {
        std::string sql =
            "INSERT INTO kv VALUES ('old" + std::to_string(i) + "', 6, '" + std::string(100, 'x') + "')";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Opening for both reading and writing keeps the existing content; for writing alone it would
    // empty the file. The seek leaves pages 1 to 3 whole, header and table definition included,
    // and the loop overwrites pages 4 to 7.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(3 * 1024);
    for (int i = 0; i < 4 * 1024; ++i) f.put(static_cast<char>(0xA5));
}

INSTANTIATE_TEST_SUITE_P(Store, UnusableStore,
                         ::testing::Values(UnusableCase{"Garbage", writeGarbage, ".corrupt-"},
                                           UnusableCase{"DamagedPages", writeDamagedStore, ".corrupt-"},
                                           UnusableCase{"NewerFormat", writeNewerStore, ".newer-"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(StoreTest, AFolderThatCannotHoldTheStoreStillGivesAWorkingStoreForTheRun) {
    std::filesystem::create_directories(dir.path() + "data");
    // SQLite cannot open a folder as a database, so the store has no file for this run. The value
    // set below can therefore come back from memory alone.
    std::filesystem::create_directories(storeFile());  // a folder where the file should be
    eng::setLogSink([](const std::string&) {});
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("k", "v");
    EXPECT_EQ(store->getStringForKey("k", ""), "v");
    EXPECT_TRUE(std::filesystem::is_directory(storeFile())) << "a store that was never opened is not moved";
}

// Answers an empty string when the file cannot be opened, the same as for an empty file.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A store file that cannot be opened for writing. Root writes through folder permissions, so a folder
// standing where the journal must go (which no one can write) stands in for a read-only folder there.
struct UnwritableCase {
    const char* name;
    std::function<void(const std::string& file)> block;
    bool readable;  // the file's values can still be read
    bool asUser;    // the case needs a user that folder permissions bind
};
class UnwritableStore : public StoreTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableStore, AnswersWhatTheFileHoldsAndSaysNothingIsSaved) {
    const UnwritableCase& c = GetParam();
    if (c.asUser && geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("level", 7);
    store->setStringForKey("stars", "333");
    EXPECT_TRUE(store->isSaving());
    // The store is closed before the file is blocked, so its values are in the file and no open
    // connection holds it. For the cases where the path becomes a folder or a link to itself there
    // are no bytes to compare, so before stays empty.
    UserDefault::destroyInstance();
    c.block(storeFile());
    const std::string before = c.readable ? bytesOf(storeFile()) : "";

    std::string logged;
    eng::setLogSink([&](const std::string& line) { logged += line + "\n"; });
    store = UserDefault::getInstance();
    EXPECT_FALSE(store->isSaving()) << logged;
    EXPECT_EQ(store->getMovedAsidePath(), "");
    // A readable file still gives its 7 and "333", although nothing can be saved. An unreadable
    // one gives the defaults, and the set of 8 below is kept for the run in both cases.
    EXPECT_EQ(store->getIntegerForKey("level", 0), c.readable ? 7 : 0) << logged;
    EXPECT_EQ(store->getStringForKey("stars", ""), c.readable ? "333" : "") << logged;
    store->setIntegerForKey("level", 8);
    EXPECT_EQ(store->getIntegerForKey("level", 0), 8) << "the run sees what it sets";
    // Closing comes before the comparison, so a write made while the store shuts down would be
    // caught too.
    UserDefault::destroyInstance();
    if (c.readable) {
        EXPECT_TRUE(bytesOf(storeFile()) == before) << "the file was written";
    }
    for (const auto& name : filesInData()) EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    // Gives the folder its write permission back. Left at 0555 it would keep TempDir from deleting
    // the files inside, and since that error is ignored, the folder would stay behind without
    // notice.
    chmod((dir.path() + "data").c_str(), 0755);
}

// These are the names SQLite uses for its write-ahead log and shared memory. With folders in their
// place it cannot create either file, while the database file itself stays untouched and readable.
void blockJournal(const std::string& file) {
    std::filesystem::create_directory(file + "-wal");
    std::filesystem::create_directory(file + "-shm");
}
void replaceByFolder(const std::string& file) {
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
}
// The link's target is a relative name, resolved in the link's own folder, so it points to itself
// and opening it fails.
void replaceByLoop(const std::string& file) {
    std::filesystem::remove(file);
    std::filesystem::create_symlink("UserDefault.sqlite", file);
}
// The folder matters as much as the file: without write permission on it, no journal can be
// created beside the store. Search permission stays on, so the file can still be reached and read.
void makeFolderReadOnly(const std::string& file) {
    chmod(file.c_str(), 0444);
    chmod(std::filesystem::path(file).parent_path().c_str(), 0555);
}

INSTANTIATE_TEST_SUITE_P(Store, UnwritableStore,
                         ::testing::Values(UnwritableCase{"JournalCannotBeMade", blockJournal, true, false},
                                           UnwritableCase{"ReadOnlyFolder", makeFolderReadOnly, true, true},
                                           UnwritableCase{"StoreIsAFolder", replaceByFolder, false, false},
                                           UnwritableCase{"SymlinkLoop", replaceByLoop, false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// The disk fills during the run: the refusal is told once, the run keeps the values it set, and the
// file keeps what it held before.
TEST_F(StoreTest, AFullDiskMidRunIsToldOnceAndTheFileKeepsWhatItHeld) {
    UserDefault::getInstance()->setIntegerForKey("level", 7);
    // Closed before the fork, because an SQLite connection must not be carried into a child
    // process. The child opens its own.
    UserDefault::destroyInstance();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        eng::setLogSink([](const std::string&) {});
        // By default, writing past the file size limit kills the process with this signal.
        // Ignored, it lets the write fail with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        UserDefault* store = UserDefault::getInstance();
        int told = 0;
        store->setNotSavingListener([&] { ++told; });
        const bool savingBefore = store->isSaving();
        // The limit is set after the store has opened and reported that it is saving, so the
        // refusal falls in the middle of the run. It binds the child alone; the parent can still
        // reopen the file normally.
        rlimit none{0, 0};  // no file may grow: the disk is full
        setrlimit(RLIMIT_FSIZE, &none);
        store->setIntegerForKey("level", 8);
        store->setStringForKey("more", std::string(20000, 'x'));
        {
            UserDefault::Batch batch(store);
            store->setIntegerForKey("coins", 60);
        }
        // Two single sets and one batch are refused, yet the listener must have been called once.
        // The last two checks show that the values set after the limit are still readable in the
        // run.
        const bool ok = savingBefore && !store->isSaving() && told == 1 &&
                        store->getIntegerForKey("level", 0) == 8 && store->getIntegerForKey("coins", 0) == 60;
        // _exit skips destructors and the rest of the test program, which the child has a copy of.
        // A normal return would run TearDown there and delete the folder the parent still needs.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not told once, or the run lost its values";
    EXPECT_EQ(reopen()->getIntegerForKey("level", 0), 7);
}

// The text depends on i alone, so the parent can rebuild what the child wrote without being sent
// it. For i = 30 it is "value-30-", 1530 times the letter e, then "-end". The length and the
// ending show up a value that was cut short.
std::string valueFor(int i) {
    std::string v = "value-" + std::to_string(i) + "-";
    v += std::string(1500 + i % 97, static_cast<char>('a' + i % 26));
    return v + "-end";
}

// A writer killed at an arbitrary point has lost nothing it had finished writing, and no value
// is ever half there.
TEST_F(StoreTest, AKilledWriterLosesNoAcknowledgedValue) {
    constexpr int kAcksBeforeKill = 150;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        UserDefault* store = UserDefault::getInstance();
        for (int i = 0;; ++i) {
            std::string key = "k" + std::to_string(i);
            store->setStringForKey(key.c_str(), valueFor(i));
            store->setIntegerForKey("last", i);
            // The number is sent after both sets have returned, which makes it the child's promise
            // that k<i> and "last" are stored. The loop has no end of its own; the child runs
            // until it is killed or the pipe fails.
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
        }
    }
    // The parent must give up its copy of the write end. While that stayed open, the reads below
    // would block forever after the child's death and never see the end of the pipe.
    close(fds[1]);
    int acked = -1;
    int got = 0;
    while (acked + 1 < kAcksBeforeKill &&
           read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) {
        acked = got;
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone, and its file locks with it, before the parent opens
    // the same store.
    waitpid(child, &status, 0);
    // Numbers sent before the kill may still lie in the pipe. They are promises too, so acked has
    // to rise to the last of them; the loop ends when the pipe is empty and closed.
    while (read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got))
        acked = got;  // sent before the kill
    close(fds[0]);
    ASSERT_GE(acked + 1, kAcksBeforeKill) << "the writer stopped early";

    UserDefault* store = UserDefault::getInstance();
    for (int i = 0; i <= acked; ++i) {
        std::string key = "k" + std::to_string(i);
        ASSERT_EQ(store->getStringForKey(key.c_str(), "<lost>"), valueFor(i)) << key;
    }
    // "last" may be one higher than acked: the child can be killed after both sets and before it
    // sends the number. It cannot be further ahead, as a number is sent before the next round
    // starts.
    EXPECT_GE(store->getIntegerForKey("last", -1), acked);
    // The write under way at the kill is there whole or not at all.
    std::string next = "k" + std::to_string(acked + 1);
    std::string value = store->getStringForKey(next.c_str(), "<absent>");
    EXPECT_TRUE(value == "<absent>" || value == valueFor(acked + 1)) << value.substr(0, 40);
}

}  // namespace
