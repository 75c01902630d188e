#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A stand-in for the game's cloud-save server. It answers the game's two requests,
// "GET /api/Players/GetByOpenId" and "POST /api/Players/Save", on 127.0.0.1 only, and keeps for
// each player nothing but what those requests carry: the save properties and the linked accounts
// (provider -> open id), in SQLite. For tests it can be told to answer the next requests with a
// chosen status, after a delay, or with a body of the test's choosing (also one that is not JSON),
// in process or through "POST /__control" from loopback.
class CloudServer {
public:
    struct Options {
        std::string dbPath = ":memory:";  // SQLite file; ":memory:" keeps the players for this run only
        std::string logPath;              // one line per request (method, path, status); empty = no log
        // The longest save body taken (413 beyond). A player with all 160 levels won sends about
        // 1.2 KB; 1 MiB leaves a margin of several hundred times for stores that grow.
        size_t maxSaveBytes = 1024 * 1024;
        // Each request's line, headers and body must arrive within this, in all (408 after), and
        // its answer must be taken within as long again.
        int requestDeadlineMs = 20000;
        int connectionsPerAddress = 8;  // open at once from one client address; more get 429 at once
        int connectionThreads = 256;    // connections served at once; more wait for a thread
    };

    // How the next requests are answered instead of the normal way. All zero/empty = no fault.
    struct Fault {
        int status = 0;          // answer with this status without handling the request (0 = handle it)
        int delayMs = 0;         // wait this long before answering
        bool malformed = false;  // answer 200 (or `status`) with a body that is not JSON
        bool hasBody = false;    // answer 200 (or `status`) with `body` as it stands
        std::string body;
        int count = 0;  // how many requests it applies to; 0 = every request until cleared
    };

    // What a request to the protocol carried, kept in memory for tests (never written anywhere).
    struct RecordedRequest {
        std::string method, path, target;                // target = path with the raw query
        std::multimap<std::string, std::string> params;  // decoded query fields
        std::string contentType, body;
        int status = 0;
    };

    CloudServer();
    explicit CloudServer(Options options);
    ~CloudServer();  // stops the server
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Listens on 127.0.0.1:`port` (0 = any free port) on a thread of its own. Returns the bound
    // port, or -1 when the store cannot be opened or the port cannot be bound (see lastError()).
    int start(int port);
    void stop();  // also cuts short a delayed answer
    bool isRunning() const;
    int port() const;
    std::string lastError() const;

    void setFault(const Fault& fault);
    void clearFault();
    void reset();  // forgets every player and the fault

    std::vector<RecordedRequest> recentRequests() const;  // the last requests, oldest first

private:
    void closeStopPipe();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
