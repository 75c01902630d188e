// cloud-server: the game's cloud-save server stand-in, on loopback. See kUsage.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CloudServer.h"

namespace {

// A raw string, so the backslashes in \xHH and the escaped quotes in the JSON examples are printed
// just as they stand here.
constexpr const char* kUsage =
    R"(cloud-server - a stand-in for Plombaro!'s cloud-save server

Usage: cloud-server [--port N] [--db FILE] [--log FILE]
       cloud-server --help

Listens on 127.0.0.1 only and answers the game's cloud-save requests:
  GET  /api/Players/GetByOpenId?appid=A&provider=P&openid=O[&props=a,b]
       200 {"id":"1001","properties":{...}} for the player linked to account P/O of
       application A (with props, only the named properties), 404 for no such player.
  POST /api/Players/Save?appid=A&uid=U   (body: a JSON object with "properties" and "auths")
       uid 0 saves to the player already linked to one of the accounts in "auths", or makes a
       new one; any other uid must name a player. The properties replace the stored ones, the
       accounts are added. 200 {"id":"...","properties":{"max_pass_lv":N,"cur_gold_num":N}}
       echoes the saved level and gold; 404 for no such player, 409 for an account linked to
       another player.
  A request missing a query field, or with a body that is not a JSON object or not valid
  UTF-8, gets 400. Every refusal carries a JSON object {"error":"..."} saying why.

Limits (a client cannot hold the server or fill its memory):
  a save body is at most 1 MiB (1048576 bytes; a player with every level won sends about
  1.2 KB): a longer one gets 413, refused unread when its length is announced; a compressed
  body gets 415. A request's line, headers and body must arrive within 20 s in all (408
  after), however slowly each byte comes. At most 8 connections are open at once from one
  client address; more are answered 429 at once. Logged paths are escaped (\xHH).

This is a stand-in for development and tests, not a service to put on a network. It keeps
nothing but what those requests carry (the properties, among them the archive, and the linked
accounts), and like the game's protocol it has no authentication: anyone who can reach it can
read or overwrite any player's save.

Options:
  --port N     port to listen on; 0 (the default) picks a free one. The first line written to
               standard output is the port.
  --db FILE    SQLite file for the players; the default ":memory:" forgets them on exit.
  --log FILE   appends one line per request: method, path, status (never a query or a body);
               bytes of the path that are not printable ASCII, and the backslash, as \xHH.
  --help       this text.

Test control (loopback only): POST /__control with a JSON object
  {"status":500}          answer the protocol requests with this status, unhandled
  {"delayMs":2000}        wait this long before answering
  {"malformed":true}      answer 200 (or "status") with a body that is not JSON
  {"body":"{\"id\":5}"}   answer 200 (or "status") with this body
  {"count":1, ...}        apply to the next N requests only (default: until changed)
  {}                      answer normally again
  {"reset":true}          forget every player and the fault
The server runs until it gets SIGINT or SIGTERM.
)";

// Accepts a whole decimal number from 0 to 65535 and leaves *value alone otherwise. For "80x"
// strtol stops at the x, so *end is not NUL; an empty text needs its own test, since it would pass
// as 0. A number too large for long is clamped to its limit and fails the range check.
bool parseInt(const char* text, int* value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 65535) return false;
    *value = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CloudServer::Options options;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that is the last word has no value, so it matches none of the branches that
        // need one and ends in the error branch, which names it.
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--port" && hasValue) {
            // The increment consumes the value, so the loop does not read it as an option of its
            // own.
            if (!parseInt(argv[++i], &port)) {
                std::fprintf(stderr, "cloud-server: --port wants a number from 0 to 65535\n");
                return 2;
            }
        } else if (arg == "--db" && hasValue) {
            // The next word is taken as it stands, even when it begins with a dash.
            options.dbPath = argv[++i];
        } else if (arg == "--log" && hasValue) {
            options.logPath = argv[++i];
        } else {
            std::fprintf(stderr, "cloud-server: unknown or incomplete option %s (see --help)\n", arg.c_str());
            return 2;
        }
    }

    // Block the stop signals before the server starts its threads, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the signal mask of the thread that creates them, which is why this has to
    // precede start(). A stop signal that arrives during startup stays pending until sigwait takes
    // it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CloudServer server(options);
    int bound = server.start(port);
    // A failed start exits with 1, a bad command line with 2, so a calling script can tell them
    // apart.
    if (bound < 0) {
        std::fprintf(stderr, "cloud-server: %s\n", server.lastError().c_str());
        return 1;
    }
    // Prints the bound port and not the requested one, which may be 0. The flush matters when
    // standard output is a pipe: the line would otherwise sit in the buffer while the process
    // waits below, and a parent reading the port would hang.
    std::printf("%d\n", bound);
    std::fflush(stdout);
    // Goes to standard error so that standard output carries the port alone.
    std::fprintf(stderr, "cloud-server: listening on http://127.0.0.1:%d\n", bound);

    int received = 0;
    // The main thread sleeps here for the rest of the run. Taking the signal this way, instead of
    // letting its default action kill the process, lets the server be stopped in order and its
    // destructor run.
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
