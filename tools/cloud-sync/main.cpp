// cloud-sync: runs one cloud-save step of the game on a data folder, the way the running game does
// it, and exits when its one answer has come. See kUsage.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "data/GameData.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "sdk/RemoteDataMgr.h"

namespace {

constexpr const char* kUsage =
    R"(cloud-sync - one cloud-save step of Plombaro! on a data folder

Usage: cloud-sync --data DIR [--assets DIR] [--server URL] [--login-type T] [--login-id ID] COMMAND

Commands:
  upload                  packs the saved state into an archive and uploads it under the account
  restore                 downloads the account's cloud copy and restores it into the data folder
  dump                    prints the saved player state, one JSON line per key, sorted by key
  win LEVEL STARS COINS   records a won level as the game does: its stars, the next level to
                          play and the coins earned

upload and restore need --login-type (IOS, FB or GP) and --login-id; --server is the cloud-save
server's address (the build's default otherwise). Exit status: 0 done, 1 the step failed or got
no answer in time, 2 bad command line.
)";

// The step's answer comes over the network; a server that never answers fails the step.
constexpr auto kAnswerWait = std::chrono::seconds(30);
// The game time passed to each frame is fixed, whatever the real time between frames. The wait in
// sync() is measured on the clock, not in frames.
constexpr float kFrame = 1.f / 60.f;

struct Options {
    std::string data, assets, server, loginType, loginId, command;
    std::vector<std::string> args;
};

// An empty path stays empty; adding a slash to it would turn it into the root folder.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// Options may stand before or after the command. The first word without a dash is the command, and
// later ones are its arguments. On failure `error` holds the reason, and `o` may be partly filled.
bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures the loop index by reference, so taking a value also moves the loop past it.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--data")
            ok = value(o.data);
        else if (a == "--assets")
            ok = value(o.assets);
        else if (a == "--server")
            ok = value(o.server);
        else if (a == "--login-type")
            ok = value(o.loginType);
        else if (a == "--login-id")
            ok = value(o.loginId);
        else if (!a.empty() && a[0] == '-') {
            // This also catches negative numbers: in "win 5 3 -10" the last word is refused as an
            // unknown option before win() sees it.
            error = "unknown option " + a;
            return false;
        } else if (o.command.empty())
            o.command = a;
        else
            o.args.push_back(a);
        if (!ok) return false;
    }
    if (o.data.empty()) {
        error = "--data is required";
        return false;
    }
    // An unknown command gets 0 here too, but is refused before the count is compared.
    const size_t wanted = o.command == "win" ? 3 : 0;
    if (o.command != "upload" && o.command != "restore" && o.command != "dump" && o.command != "win") {
        error = o.command.empty() ? "no command" : "unknown command " + o.command;
        return false;
    }
    if (o.args.size() != wanted) {
        error = o.command + " takes " + std::to_string(wanted) + " arguments";
        return false;
    }
    if ((o.command == "upload" || o.command == "restore") && (o.loginType.empty() || o.loginId.empty())) {
        error = o.command + " needs --login-type and --login-id";
        return false;
    }
    return true;
}

// The limit of one billion either way fits a 32-bit int. A longer number is clamped by strtol to
// the limit of long, which lies outside the range, so it is refused as well. `out` is written only
// on success.
bool toInt(const std::string& text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < -1000000000L || v > 1000000000L) return false;
    out = static_cast<int>(v);
    return true;
}

// Uploads or restores, stepping frames as the game's loop does until the one answer arrives.
int sync(const Options& o) {
    if (!o.server.empty()) RemoteDataMgr::setServerAddress(o.server);
    RemoteDataMgr* mgr = RemoteDataMgr::getInstance();
    mgr->setLoginType(o.loginType);
    mgr->setLoginId(o.loginId);

    // The wait below takes any negative value as "no answer yet", so only a code of 0 or more ends
    // it.
    int code = -1;
    // The callback writes into this function's stack frame, so it must not run after sync() has
    // returned.
    auto done = [&code](int c) { code = c; };
    if (o.command == "upload")
        mgr->syncLocalToRemote(done);
    else
        mgr->syncRemoteToLocal(done);

    auto* director = eng::Director::getInstance();
    // The steady clock keeps the wait at its full length even if the system time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (code < 0 && std::chrono::steady_clock::now() < deadline) {
        director->stepFrame(kFrame);
        // The short sleep keeps the loop from using a whole core; it is skipped once the answer is
        // in.
        if (code < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (code < 0) {
        std::fprintf(stderr, "cloud-sync: %s: no answer from %s\n", o.command.c_str(),
                     RemoteDataMgr::getServerAddress().c_str());
        // Pending requests are cancelled before `code`, which the callback refers to, goes out of
        // scope.
        eng::HttpClient::getInstance()->cancelAll();
        return 1;
    }
    if (code != kSyncSuccess) {
        std::fprintf(stderr, "cloud-sync: %s failed (%d)\n", o.command.c_str(), code);
        return 1;
    }
    return 0;
}

// A win as the level-end flow records it.
int win(const Options& o) {
    int level = 0, stars = 0, coins = 0;
    // All three texts are converted before the ranges are tested. parse() has checked only how
    // many there are, so bad values are found here and also exit with 2.
    if (!toInt(o.args[0], level) || !toInt(o.args[1], stars) || !toInt(o.args[2], coins) || level < 1 ||
        stars < 0 || stars > 3 || coins < 0) {
        std::fprintf(stderr, "cloud-sync: win wants LEVEL >= 1, STARS 0..3, COINS >= 0\n");
        return 2;
    }
    GameData* data = GameData::getInstance();
    // Keeps the best result: a level saved with 3 stars and won again with 2 stays at 3.
    if (stars > data->getStarNum(level)) data->setStarNum(level, stars);
    // Comes after the star count is stored, so the new result is in place when the next level is
    // asked for.
    data->setCurLevelId(data->getBestNewLevelId());
    // Coins are added to the balance: 100 saved and 25 earned give 125.
    data->setCurGold(data->getCurGold() + coins);
    return 0;
}

// Every saved key of the player's state as the next run of the game reads it: GameData's saved
// fields and the daily-bonus keys it keeps by hand.
struct Line {
    std::string key, json;
};

// The branches are chosen at compile time, so the string calls in the last one are never compiled
// for a number. A float is widened to double and may print more digits than its default shows,
// such as 0.10000000149011612 for 0.1f.
template <typename T>
void write(rapidjson::Writer<rapidjson::StringBuffer>& w, T value) {
    if constexpr (std::is_same_v<T, bool>)
        w.Bool(value);
    else if constexpr (std::is_same_v<T, int>)
        w.Int(value);
    else if constexpr (std::is_same_v<T, float>)
        w.Double(static_cast<double>(value));
    else
        w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// The four overloads are picked by the type of the default, which lets line() read a value of any
// saved type with one call.
bool read(const char* key, bool def) {
    return QZUserDefault::getInstance()->getBoolForKey(key, def);
}
int read(const char* key, int def) {
    return QZUserDefault::getInstance()->getIntegerForKey(key, def);
}
float read(const char* key, float def) {
    return QZUserDefault::getInstance()->getFloatForKey(key, def);
}
std::string read(const char* key, const std::string& def) {
    return QZUserDefault::getInstance()->getStringForKey(key, def);
}

// T is given explicitly by the callers. A string literal as default thus becomes a std::string
// before read() is called; passed on directly it would convert to bool and pick the wrong
// overload.
template <typename T>
Line line(const char* key, T def) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("key");
    w.String(key);
    w.Key("value");
    write<T>(w, read(key, def));
    w.EndObject();
    // The text is copied into the Line before the buffer goes away. A result looks like
    // {"key":"daily_bonus_day","value":0}.
    return {key, buffer.GetString()};
}

int dump() {
    GameData::getInstance();  // loads the state as the game's start does
    std::vector<Line> lines;
// GAMEDATA_ACCESSORS applies one of its four macro arguments to each entry. The second and third
// kinds become output lines with the key and default from the list; the first and fourth expand to
// nothing.
#define DUMP_SKIP(...)
#define DUMP_SETTING(type, name, key, def) lines.push_back(line<type>(key, def));
    GAMEDATA_ACCESSORS(DUMP_SKIP, DUMP_SETTING, DUMP_SETTING, DUMP_SKIP)
#undef DUMP_SKIP
#undef DUMP_SETTING
    lines.push_back(line<int>("daily_bonus_day", 0));
    // Without a stored value this prints today's day number, so the output of an untouched data
    // folder changes from day to day.
    lines.push_back(line<int>("time_now", localDayNumber()));
    lines.push_back(line<int>("daily_bonus_state", 0));
    // Sorting makes the output independent of the order of the accessor list, so two dumps can be
    // compared line by line.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.key < b.key; });
    for (const auto& l : lines) std::printf("%s\n", l.json.c_str());
    return 0;
}

// The paths must be set before the first GameData::getInstance(), because that call loads the
// state and would otherwise not look in the folder given by --data.
int run(const Options& o) {
    auto* files = eng::FileUtils::getInstance();
    if (!o.assets.empty()) files->setDefaultResourceRootPath(withSlash(o.assets));
    files->setWritablePath(withSlash(o.data));
    if (o.command == "dump") return dump();
    GameData::getInstance();  // the game has its state loaded before any cloud step
    if (o.command == "win") return win(o);
    return sync(o);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    // Help is recognised only as the sole argument; next to others it is refused by parse() as an
    // unknown option.
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parse(argc, argv, options, error)) {
        std::fprintf(stderr, "cloud-sync: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // The code is kept rather than returned at once, so a failed step goes through the same
    // shutdown as a successful one.
    const int code = run(options);
    // As the game does on exit: the store is closed last, every value written is on disk.
    eng::HttpClient::destroyInstance();
    eng::UserDefault::destroyInstance();
    return code;
}
