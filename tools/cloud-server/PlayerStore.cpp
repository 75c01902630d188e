/*
 * Keeps players and their linked accounts in two SQLite tables, reached through one connection
 * that a mutex guards. The public operations take the mutex, while the helpers ending in Locked
 * expect it to be held already, because std::mutex cannot be locked twice by one thread. open()
 * has to succeed first: until then lookups find nothing and save() returns Failed. A save is one
 * transaction that resolves the accounts to players, picks or creates the row, writes the
 * properties and then adds the links; a refusal at any point rolls it all back.
 */
#include "PlayerStore.h"

#include <sqlite3.h>

#include <set>

namespace {

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    // A failed prepare leaves stmt_ null. bind() then does nothing and step() returns
    // SQLITE_ERROR, so callers need to check only the result of step().
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may be gone by the time
    // step() runs. Parameter indexes start at 1, to match ?1.
    Statement& bind(int index, const std::string& text) {
        if (stmt_)
            sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, int64_t value) {
        if (stmt_) sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    // Columns count from 0, unlike parameters, and hold a value only after step() returned
    // SQLITE_ROW.
    int64_t int64At(int column) const { return sqlite3_column_int64(stmt_, column); }
    // The byte count is passed along so that text with embedded NULs stays whole; SQL NULL becomes
    // an empty string.
    std::string textAt(int column) const {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The primary key of auths lets an account belong to one player per appid. The same provider and
// openid under another appid is a separate link.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players("
    "  id INTEGER PRIMARY KEY, appid TEXT NOT NULL, properties TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS auths("
    "  appid TEXT NOT NULL, provider TEXT NOT NULL, openid TEXT NOT NULL,"
    "  player_id INTEGER NOT NULL REFERENCES players(id),"
    "  PRIMARY KEY(appid, provider, openid));";

// Ids look like the live server's: small decimal numbers, the first one 1001.
constexpr int64_t kFirstPlayerId = 1001;

}  // namespace

PlayerStore::~PlayerStore() {
    sqlite3_close(db_);
}

bool PlayerStore::open(const std::string& path, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_) return true;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite normally returns a handle even when opening fails. It carries the message, so it
        // is read before the close.
        if (error) *error = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // When another connection holds the file's lock, statements retry for up to 2 seconds before
    // they fail as busy.
    sqlite3_busy_timeout(db_, 2000);
    if (path != ":memory:") exec("PRAGMA journal_mode=WAL;");
    // Opening does not yet read the file, so one that is not a database is noticed here at the
    // earliest.
    if (!exec(kSchema)) {
        if (error) *error = "cannot use " + path + " as the player store: " + sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

bool PlayerStore::isOpen() const {
    return db_ != nullptr;
}

bool PlayerStore::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int64_t PlayerStore::findByAuth(const std::string& appid, const std::string& provider,
                                const std::string& openid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return findByAuthLocked(appid, provider, openid);
}

// Returns 0 when there is no link; ids start at 1001, so 0 is never a player's id.
int64_t PlayerStore::findByAuthLocked(const std::string& appid, const std::string& provider,
                                      const std::string& openid) {
    if (!db_) return 0;
    Statement st(db_, "SELECT player_id FROM auths WHERE appid = ?1 AND provider = ?2 AND openid = ?3");
    st.bind(1, appid).bind(2, provider).bind(3, openid);
    return st.step() == SQLITE_ROW ? st.int64At(0) : 0;
}

bool PlayerStore::existsLocked(const std::string& appid, int64_t id) {
    Statement st(db_, "SELECT 1 FROM players WHERE id = ?1 AND appid = ?2");
    st.bind(1, id).bind(2, appid);
    return st.step() == SQLITE_ROW;
}

bool PlayerStore::properties(int64_t id, std::string* json) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) return false;
    Statement st(db_, "SELECT properties FROM players WHERE id = ?1");
    st.bind(1, id);
    if (st.step() != SQLITE_ROW) return false;
    *json = st.textAt(0);
    return true;
}

PlayerStore::SaveResult PlayerStore::save(const std::string& appid, int64_t uid,
                                          const std::string& propertiesJson, const Auths& auths) {
    std::lock_guard<std::mutex> lock(mutex_);
    SaveResult result;
    // IMMEDIATE takes the write lock before the lookups, so no other connection can change the
    // links between the checks and the writes.
    if (!db_ || !exec("BEGIN IMMEDIATE")) return result;

    // Each exit after BEGIN must go through here: a transaction left open would make the next
    // BEGIN fail.
    auto finish = [this, &result](SaveCode code) {
        result.code = code;
        exec(code == SaveCode::Ok ? "COMMIT" : "ROLLBACK");
        return result;
    };

    // A set, so two accounts of the same player count once.
    std::set<int64_t> linked;  // players already holding one of the auths
    for (const auto& auth : auths) {
        if (int64_t found = findByAuthLocked(appid, auth.first, auth.second)) linked.insert(found);
    }

    int64_t id = uid;
    if (uid == 0) {
        // A client that lost its player id (a new install, or after a 404) sends uid 0: reuse the
        // player its account already belongs to, so one account never ends up with two players.
        if (linked.size() > 1) return finish(SaveCode::AuthConflict);
        if (linked.size() == 1) {
            id = *linked.begin();
        } else {
            if (auths.empty()) return finish(SaveCode::NoAuth);  // nobody could ever load it again
            // With 1001 and 1002 stored the new id is 1003; in an empty table MAX is NULL and the
            // id is 1001. MAX covers all appids, so they share one sequence.
            Statement insert(db_,
                             "INSERT INTO players(id, appid, properties) "
                             "VALUES((SELECT COALESCE(MAX(id) + 1, ?1) FROM players), ?2, ?3)");
            insert.bind(1, kFirstPlayerId).bind(2, appid).bind(3, propertiesJson);
            if (insert.step() != SQLITE_DONE) return finish(SaveCode::Failed);
            id = sqlite3_last_insert_rowid(db_);
        }
    } else {
        if (!existsLocked(appid, id)) return finish(SaveCode::NoSuchPlayer);
        // With uid 1001, an account linked to 1002 is a conflict, while accounts not linked yet
        // pass.
        if (linked.size() > 1 || (linked.size() == 1 && *linked.begin() != id)) {
            return finish(SaveCode::AuthConflict);
        }
    }

    Statement update(db_, "UPDATE players SET properties = ?1 WHERE id = ?2");
    update.bind(1, propertiesJson).bind(2, id);
    if (update.step() != SQLITE_DONE) return finish(SaveCode::Failed);
    for (const auto& auth : auths) {
        // After the checks above, an existing link can only point to this same id, so IGNORE skips
        // repeats without hiding a conflict.
        Statement link(
            db_, "INSERT OR IGNORE INTO auths(appid, provider, openid, player_id) VALUES(?1, ?2, ?3, ?4)");
        link.bind(1, appid).bind(2, auth.first).bind(3, auth.second).bind(4, id);
        if (link.step() != SQLITE_DONE) return finish(SaveCode::Failed);
    }
    result.id = id;
    return finish(SaveCode::Ok);
}

void PlayerStore::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Links go first because their rows reference players.
    if (db_) exec("DELETE FROM auths; DELETE FROM players;");
}
