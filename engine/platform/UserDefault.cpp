#include "engine/platform/UserDefault.h"

#include <sqlite3.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// The store's format (PRAGMA user_version 1): one table
//   kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID
// where type is a StoredType and value an INTEGER (bool, int, int64), a REAL (float, double) or
// a TEXT (string). Stores of earlier builds hold the same table with a rowid; it is moved to the
// keyed one on open. A build that reads the old table reads the new one the same way, so the
// version stays. A file written by a newer game (a higher user_version) is not touched: it is
// moved aside whole, like a corrupt one.
constexpr int kSchemaVersion = 1;
constexpr const char* kFileName = "UserDefault.sqlite";

enum StoredType { kBool = 1, kInt = 2, kInt64 = 3, kFloat = 4, kDouble = 5, kString = 6 };

bool isIntegral(int type) {
    return type == kBool || type == kInt || type == kInt64;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

struct UserDefault::Impl {
    struct Entry {
        int type = 0;
        int64_t i = 0;
        double d = 0.0;
        std::string s;
        bool onDisk = false;  // the file holds exactly this value (committed or in the open batch)
        bool queued = false;  // set in the open batch and waiting in `queue` to be written

        bool sameValue(const Entry& o) const {
            // Reals by their bits, so that a NaN equals itself and 0.0 is not -0.0.
            return type == o.type && i == o.i && std::memcmp(&d, &o.d, sizeof d) == 0 && s == o.s;
        }
    };

    std::mutex mutex;
    std::string path;
    sqlite3* db = nullptr;
    // The upsert of 1, kRowsPerWrite / 8 and kRowsPerWrite rows: a batch writes its values many
    // rows a statement, since most of a one-row write is the statement's own start and end.
    static constexpr int kRowsPerWrite = 64;
    static constexpr int kWriteSizes[] = {kRowsPerWrite, kRowsPerWrite / 8, 1};
    sqlite3_stmt* setStmts[3] = {};
    sqlite3_stmt* deleteStmt = nullptr;
    // Every value is also kept here so reads never touch the disk. Outside a batch a set goes to
    // the database at once, committed; inside one it waits in `queue` (its cache node, which does
    // not move) until a full statement's worth is there or the batch ends.
    using Cache = std::unordered_map<std::string, Entry>;
    using Row = Cache::value_type;
    Cache cache;
    std::vector<Row*> queue;

    ~Impl() { close(); }

    void close() {
        for (sqlite3_stmt*& st : setStmts) {
            sqlite3_finalize(st);
            st = nullptr;
        }
        sqlite3_finalize(deleteStmt);
        deleteStmt = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
        cache.clear();
        queue.clear();
    }

    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // One text answer of a pragma or a query; false when the statement fails (not a database, I/O
    // error) or answers no row.
    bool pragmaText(const char* sql, std::string& out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
        bool ok = sqlite3_step(st) == SQLITE_ROW;
        if (ok) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
        return ok;
    }

    enum class Opened { kOk, kUnusable, kFailed };

    // Unusable: the file holds something that is not this game's store (or a newer one) and is
    // to be moved aside. Failed: the folder or the disk refused, the file is left alone.
    Opened verdict(std::string& reason, const std::string& what) {
        int code = db ? sqlite3_errcode(db) : SQLITE_CANTOPEN;
        reason = what + " (" + (db ? sqlite3_errmsg(db) : "cannot open") + ")";
        bool unusable = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        if (unusable) reason = "corrupt: " + reason;
        close();
        return unusable ? Opened::kUnusable : Opened::kFailed;
    }

    // Opens the file and checks it is a store this game can use.
    Opened tryOpen(const std::string& file, std::string& reason) {
        close();
        // No mutex of SQLite's own: the connection is only used under `mutex`.
        if (sqlite3_open_v2(file.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            return verdict(reason, "cannot open");
        }
        sqlite3_busy_timeout(db, 2000);
        std::string text;
        if (!pragmaText("PRAGMA user_version", text)) return verdict(reason, "cannot read the version");
        int version = std::atoi(text.c_str());
        if (version > kSchemaVersion) {
            reason = "of a newer format (version " + std::to_string(version) + ")";
            close();
            return Opened::kUnusable;
        }
        // Checked before anything is written, so a damaged file is moved aside exactly as it was.
        if (!pragmaText("PRAGMA quick_check", text)) return verdict(reason, "cannot check");
        if (text != "ok") {
            reason = "corrupt: " + text;
            close();
            return Opened::kUnusable;
        }
        std::string mode;
        // NORMAL in WAL mode: each commit is in the write-ahead log before the setter returns, so a
        // crash or a kill never loses a written value; only a power cut may drop the last commits.
        // FULL would sync the disk on every set (milliseconds each), a hitch when a level ends.
        if (!pragmaText("PRAGMA journal_mode=WAL", mode) || !exec("PRAGMA synchronous=NORMAL")) {
            return verdict(reason, "cannot use the journal");
        }
        if (mode != "wal" && mode != "memory") {
            reason = "cannot use the journal (mode " + mode + ")";
            close();
            return Opened::kFailed;
        }
        if (version < kSchemaVersion) {
            bool made = exec("BEGIN IMMEDIATE") &&
                        exec(
                            "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, "
                            "type INTEGER NOT NULL, value) WITHOUT ROWID") &&
                        exec("PRAGMA user_version = 1") && exec("COMMIT");
            if (!made) return verdict(reason, "cannot create the table");
        }
        if (holdsRowidTable()) moveToKeyedTable();
        for (int n = 0; n < 3; ++n)
            if (!prepareUpsert(kWriteSizes[n], setStmts[n])) return verdict(reason, "cannot prepare");
        if (sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &deleteStmt, nullptr) != SQLITE_OK)
            return verdict(reason, "cannot prepare");
        if (!load()) return verdict(reason, "cannot read the values");
        return Opened::kOk;
    }

    // True only when the library tells that the table has a rowid; a library too old to tell
    // leaves the table as it is.
    bool holdsRowidTable() {
        std::string withoutRowid;
        return pragmaText("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = 'kv'",
                          withoutRowid) &&
               withoutRowid == "0";
    }

    // A rowid table beside its key index is two trees to change for every write; the keyed table
    // is one. The rows move in one transaction: if it fails the store goes on with the old table,
    // which takes the same statements, and tries again at the next open.
    void moveToKeyedTable() {
        bool moved =
            exec("BEGIN IMMEDIATE") &&
            exec(
                "CREATE TABLE kv_keyed (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                "WITHOUT ROWID") &&
            exec("INSERT INTO kv_keyed (key, type, value) SELECT key, type, value FROM kv") &&
            exec("DROP TABLE kv") && exec("ALTER TABLE kv_keyed RENAME TO kv") && exec("COMMIT");
        if (moved) return;
        eng::log("UserDefault: cannot move the store to its keyed table (%s); it goes on with the old one",
                 sqlite3_errmsg(db));
        if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
    }

    // An upsert changes the row in place (a replace deletes and inserts it and its key again). Two
    // rows of one key in one statement are written in turn, the later one last.
    bool prepareUpsert(int rows, sqlite3_stmt*& st) {
        std::string sql = "INSERT INTO kv (key, type, value) VALUES (?, ?, ?)";
        for (int r = 1; r < rows; ++r) sql += ", (?, ?, ?)";
        sql += " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
        return sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    }

    bool load() { return loadFrom(db); }

    bool loadFrom(sqlite3* from) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(from, "SELECT key, type, value FROM kv", -1, &st, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            int keyBytes = sqlite3_column_bytes(st, 0);
            Entry e;
            e.type = sqlite3_column_int(st, 1);
            if (isIntegral(e.type)) {
                e.i = sqlite3_column_int64(st, 2);
            } else if (e.type == kFloat || e.type == kDouble) {
                // SQLite keeps a NaN as NULL, and only a NaN makes a real value NULL.
                e.d = sqlite3_column_type(st, 2) == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                                : sqlite3_column_double(st, 2);
            } else if (e.type == kString) {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                e.s.assign(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
            } else {
                continue;  // a type this game does not know: left in the file, unseen
            }
            e.onDisk = true;
            cache[std::string(key ? key : "", static_cast<size_t>(keyBytes))] = std::move(e);
        }
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }

    // Reads the values of a store file that cannot be opened for writing, without writing anything:
    // first as a reader of the live file and its journal, then (a folder where not even the journal's
    // index can be made) as a file nothing changes. The number of values read, or -1.
    int readOnly(const std::string& file) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return -1;
        std::string uri = "file:";
        for (unsigned char c : file) {
            if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
                uri.push_back(static_cast<char>(c));
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                uri += hex;
            }
        }
        for (const char* mode : {"?mode=ro", "?immutable=1"}) {
            sqlite3* ro = nullptr;
            bool read = sqlite3_open_v2((uri + mode).c_str(), &ro,
                                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                        nullptr) == SQLITE_OK;
            std::swap(ro, db);
            std::string version;
            read = read && pragmaText("PRAGMA user_version", version) &&
                   std::atoi(version.c_str()) <= kSchemaVersion;
            std::swap(ro, db);
            const size_t before = cache.size();
            read = read && loadFrom(ro);
            sqlite3_close(ro);
            if (read) return static_cast<int>(cache.size() - before);
        }
        return -1;
    }

    // The unusable file and its journal keep their bytes under a new name for whoever wants to
    // look; the game starts again from an empty store. The new name, or "" when it could not move.
    std::string moveAside(const std::string& file, const std::string& why) {
        std::string tag = why.find("newer") != std::string::npos ? ".newer-" : ".corrupt-";
        std::string aside = file + tag + timestamp();
        std::error_code ec;
        for (int n = 1; std::filesystem::exists(aside, ec); ++n)
            aside = file + tag + timestamp() + "-" + std::to_string(n);
        std::filesystem::rename(file, aside, ec);
        if (ec) {
            std::error_code removeEc;
            std::filesystem::remove(file, removeEc);
            eng::log("UserDefault: the store \"%s\" is %s and cannot be moved aside (%s)", file.c_str(),
                     why.c_str(), ec.message().c_str());
            return std::string();
        }
        for (const char* side : {"-wal", "-shm"}) {
            std::error_code sideEc;
            if (std::filesystem::exists(file + side, sideEc))
                std::filesystem::rename(file + side, aside + side, sideEc);
        }
        eng::log("UserDefault: the store \"%s\" is %s; moved to \"%s\" and started a fresh store",
                 file.c_str(), why.c_str(), aside.c_str());
        return aside;
    }

    // Writes `count` values (one of kWriteSizes) in one statement. The texts are bound without a
    // copy: the cache's rows outlive the statement's step.
    bool write(Row* const* rows, int count) {
        if (!db) return false;
        sqlite3_stmt* st = setStmts[count == kRowsPerWrite ? 0 : count == 1 ? 2 : 1];
        sqlite3_reset(st);
        for (int r = 0; r < count; ++r) {
            const std::string& key = rows[r]->first;
            const Entry& e = rows[r]->second;
            const int at = 3 * r;
            sqlite3_bind_text(st, at + 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(st, at + 2, e.type);
            if (isIntegral(e.type)) {
                sqlite3_bind_int64(st, at + 3, e.i);
            } else if (e.type == kString) {
                sqlite3_bind_text(st, at + 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
            } else {
                sqlite3_bind_double(st, at + 3, e.d);
            }
        }
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            if (count == 1)
                eng::log("UserDefault: cannot write \"%s\": %s", rows[0]->first.c_str(), sqlite3_errmsg(db));
            else
                eng::log("UserDefault: cannot write %d values (\"%s\" to \"%s\"): %s", count,
                         rows[0]->first.c_str(), rows[count - 1]->first.c_str(), sqlite3_errmsg(db));
            return false;
        }
        return true;
    }

    // A refused write may have taken the open batch with it: nothing is taken as held.
    void forgetWhatTheFileHolds() {
        for (auto& entry : cache) entry.second.onDisk = false;
    }

    // Writes the queued values, as many to a statement as the sizes allow, and empties the queue;
    // false when the file refused any of them.
    bool writeQueue() {
        if (queue.empty()) return true;
        bool ok = true;
        size_t at = 0;
        for (int size : kWriteSizes) {
            for (; queue.size() - at >= static_cast<size_t>(size); at += size)
                ok = write(&queue[at], size) && ok;
        }
        for (Row* row : queue) {
            row->second.queued = false;
            row->second.onDisk = ok;
        }
        queue.clear();
        if (!ok) forgetWhatTheFileHolds();
        return ok;
    }

    bool erase(const std::string& key) {
        if (!db) return false;
        sqlite3_reset(deleteStmt);
        sqlite3_bind_text(deleteStmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(deleteStmt);
        sqlite3_reset(deleteStmt);
        if (rc != SQLITE_DONE) {
            eng::log("UserDefault: cannot delete \"%s\": %s", key.c_str(), sqlite3_errmsg(db));
            return false;
        }
        return true;
    }

    const Entry* find(const char* key) const {
        if (!key) return nullptr;
        auto it = cache.find(key);
        return it == cache.end() ? nullptr : &it->second;
    }
};

UserDefault* UserDefault::getInstance() {
    return Singleton<UserDefault>::get(
        [](UserDefault& store) { store.open(FileUtils::getInstance()->getWritablePath() + kFileName); });
}

void UserDefault::destroyInstance() {
    Singleton<UserDefault>::destroy();
}

UserDefault::~UserDefault() {
    // A batch still open when the store closes keeps its values.
    if (impl_ && impl_->db) {
        impl_->writeQueue();
        if (!sqlite3_get_autocommit(impl_->db)) impl_->exec("COMMIT");
    }
    delete impl_;
}

bool UserDefault::open(const std::string& path) {
    if (const char* kill = std::getenv("PLOMBARO_FAULT_KILL_AFTER_COMMITS"))
        killAfterCommits_ = std::atol(kill);
    delete impl_;
    impl_ = new Impl();
    impl_->path = path;
    std::string reason;
    Impl::Opened result = impl_->tryOpen(path, reason);
    fileBacked_ = result == Impl::Opened::kOk;
    if (fileBacked_) return true;
    bool readable = result == Impl::Opened::kFailed;
    if (result == Impl::Opened::kUnusable) {
        movedAside_ = impl_->moveAside(path, reason);
        readable = false;  // what the file holds is not this game's store
        fileBacked_ = impl_->tryOpen(path, reason) == Impl::Opened::kOk;
        if (fileBacked_) return true;
    }
    // Nowhere to keep the values: the game still runs, with a store that lasts until it quits, and
    // with the values the file holds when it can at least be read.
    eng::log("UserDefault: cannot open \"%s\" for writing: %s; values last only until the game quits",
             path.c_str(), reason.c_str());
    std::string memoryReason;
    if (impl_->tryOpen(":memory:", memoryReason) != Impl::Opened::kOk) impl_->close();
    const int read = readable ? impl_->readOnly(path) : -1;
    if (read >= 0)
        eng::log("UserDefault: read %d values from \"%s\"; nothing set in this run is saved", read,
                 path.c_str());
    return false;
}

bool UserDefault::isSaving() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return fileBacked_ && !writeRefused_;
}

std::string UserDefault::getMovedAsidePath() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return movedAside_;
}

void UserDefault::setNotSavingListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    notSavingListener_ = std::move(listener);
}

void UserDefault::noteWrite(bool reached) {
    if (!fileBacked_) return;
    if (!reached && !writeRefused_) tellNotSaving_ = true;
    writeRefused_ = !reached;
}

void UserDefault::tellIfNotSaving() {
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (!tellNotSaving_) return;
        tellNotSaving_ = false;
        listener = notSavingListener_;
    }
    if (listener) listener();
}

std::string UserDefault::getStorePath() const {
    return impl_ ? impl_->path : std::string();
}

int UserDefault::getWriteCount(const std::string& key) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = writeCounts_.find(key);
    return it == writeCounts_.end() ? 0 : it->second;
}

// Reads: an integer kind answers any integer read that can hold it and any real read; a real
// answers real reads only; a string answers string reads only.
bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Impl::Entry* e = impl_->find(key);
    return e && isIntegral(e->type) ? e->i != 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Impl::Entry* e = impl_->find(key);
    if (!e || !isIntegral(e->type)) return defaultValue;
    if (e->i < std::numeric_limits<int>::min() || e->i > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(e->i);
}

int64_t UserDefault::getLargeIntForKey(const char* key, int64_t defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Impl::Entry* e = impl_->find(key);
    return e && isIntegral(e->type) ? e->i : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Impl::Entry* e = impl_->find(key);
    if (!e) return defaultValue;
    if (isIntegral(e->type)) return static_cast<double>(e->i);
    if (e->type == kFloat || e->type == kDouble) return e->d;
    return defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Impl::Entry* e = impl_->find(key);
    if (!e) return defaultValue;
    if (isIntegral(e->type)) return static_cast<float>(e->i);
    if (e->type == kFloat || e->type == kDouble) return static_cast<float>(e->d);
    return defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Impl::Entry* e = impl_->find(key);
    return e && e->type == kString ? e->s : defaultValue;
}

template <typename Fill>
void UserDefault::store(const char* key, int type, Fill fill) {
    if (!key) {
        eng::log("UserDefault: a value without a key was not written");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        const std::string name(key);
        Impl::Entry e;
        e.type = type;
        fill(e);
        // A value the file already holds is not written again: a restore sets every setting of
        // the archive, and most of them are what the store has.
        auto held = impl_->cache.find(name);
        if (held == impl_->cache.end() || !held->second.onDisk || !held->second.sameValue(e)) {
            // This run sees the value even when the disk refuses it.
            if (held == impl_->cache.end()) held = impl_->cache.emplace(name, Impl::Entry{}).first;
            const bool wasQueued = held->second.queued;
            held->second = std::move(e);
            Impl::Row* row = &*held;
            if (impl_->db && !sqlite3_get_autocommit(impl_->db)) {
                // Inside an open transaction the value waits to be written with the batch's others.
                row->second.queued = true;
                if (!wasQueued) impl_->queue.push_back(row);
                if (impl_->queue.size() >= static_cast<size_t>(Impl::kRowsPerWrite))
                    noteWrite(impl_->writeQueue());
            } else {
                row->second.onDisk = impl_->write(&row, 1);
                noteWrite(row->second.onDisk);
                if (row->second.onDisk)
                    committed();
                else
                    impl_->forgetWhatTheFileHolds();
            }
        }
        ++writeCounts_[name];
    }
    tellIfNotSaving();
    notifyWritten(key);
}

UserDefault::Batch::Batch(UserDefault* store) : store_(store) {
    store_->beginBatch();
}

UserDefault::Batch::~Batch() {
    store_->commitBatch();
}

void UserDefault::beginBatch() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (batchDepth_++ == 0 && impl_->db && !impl_->exec("BEGIN IMMEDIATE"))
        eng::log("UserDefault: cannot begin a batch: %s; its values are committed one by one",
                 sqlite3_errmsg(impl_->db));
}

void UserDefault::commitBatch() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (batchDepth_ == 0) return;
        if (--batchDepth_ > 0 || !impl_->db) return;
        // A batch whose begin failed wrote its values one by one, each told on its own.
        const bool open = !sqlite3_get_autocommit(impl_->db);
        const bool queued = !impl_->queue.empty();
        bool reached = impl_->writeQueue();
        if (open) {
            if (impl_->exec("COMMIT")) {
                committed();
            } else {
                eng::log("UserDefault: cannot commit a batch: %s", sqlite3_errmsg(impl_->db));
                impl_->exec("ROLLBACK");
                // What the batch wrote is gone from the file: every value is written again when next set.
                impl_->forgetWhatTheFileHolds();
                reached = false;
            }
        }
        if (open || queued) noteWrite(reached);
    }
    tellIfNotSaving();
}

void UserDefault::committed() {
    ++commits_;
    if (killAfterCommits_ > 0 && commits_ >= killAfterCommits_) std::raise(SIGKILL);
}

void UserDefault::notifyWritten(const char* key) {
    if (!delegate_) return;
    try {
        delegate_->onValueWritten(key);
    } catch (...) {
        eng::log("UserDefault: the delegate threw on \"%s\"", key);
    }
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    store(key, kBool, [&](Impl::Entry& e) { e.i = value ? 1 : 0; });
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    store(key, kInt, [&](Impl::Entry& e) { e.i = value; });
}

void UserDefault::setLargeIntForKey(const char* key, int64_t value) {
    store(key, kInt64, [&](Impl::Entry& e) { e.i = value; });
}

void UserDefault::setFloatForKey(const char* key, float value) {
    store(key, kFloat, [&](Impl::Entry& e) { e.d = value; });
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    store(key, kDouble, [&](Impl::Entry& e) { e.d = value; });
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    store(key, kString, [&](Impl::Entry& e) { e.s = value; });
}

bool UserDefault::hasKey(const char* key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->find(key) != nullptr;
}

void UserDefault::deleteValueForKey(const char* key) {
    if (!key) return;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->writeQueue();  // the queue points into the cache, and the file sees the sets in order
        if (impl_->erase(key) && sqlite3_get_autocommit(impl_->db)) committed();
        impl_->cache.erase(key);
        ++writeCounts_[key];
    }
    notifyWritten(key);
}

}  // namespace eng
