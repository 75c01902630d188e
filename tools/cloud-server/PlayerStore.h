#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

// The cloud-save server's players in SQLite: per application id, each player's save properties (one
// JSON object, kept as text exactly as the last save sent it) and the accounts linked to the player
// (provider -> open id). Player ids are handed out from 1001 up. Every statement is prepared with
// bound values; no query text is ever built from a request. Safe to call from several threads.
class PlayerStore {
public:
    using Auths = std::vector<std::pair<std::string, std::string>>;  // (provider, open id)

    enum class SaveCode { Ok, NoSuchPlayer, AuthConflict, NoAuth, Failed };
    struct SaveResult {
        SaveCode code = SaveCode::Failed;
        int64_t id = 0;
    };

    PlayerStore() = default;
    ~PlayerStore();
    PlayerStore(const PlayerStore&) = delete;
    PlayerStore& operator=(const PlayerStore&) = delete;

    bool open(const std::string& path, std::string* error);
    bool isOpen() const;

    int64_t findByAuth(const std::string& appid, const std::string& provider,
                       const std::string& openid);  // 0 = none
    bool properties(int64_t id, std::string* json);

    // `uid` 0 saves to the player already linked to one of `auths`, or to a new player; any other uid
    // must name a player of `appid`. The properties replace the stored ones; the auths are added, and
    // an auth already linked to another player refuses the whole save.
    SaveResult save(const std::string& appid, int64_t uid, const std::string& propertiesJson,
                    const Auths& auths);

    void clear();  // forgets every player

private:
    int64_t findByAuthLocked(const std::string& appid, const std::string& provider,
                             const std::string& openid);
    bool existsLocked(const std::string& appid, int64_t id);
    bool exec(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};
