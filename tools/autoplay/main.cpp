// plombaro-autoplay [--assets DIR] [--seed N] [--table] [--all] [--pictures DIR] LEVEL|FIRST-LAST...
//
// Plays shipped levels headless through the game's own play screen and board, each from a fresh
// data folder, choosing every shot by trying the aim angles with the board's own prediction, and
// prints per level: won or lost, shots used of shots given, score, stars, frames and CPU time. A
// level that is not won, a turn that never ends, a turn barrier or touch block left up, anything
// the asset tree lacks, or a crash fails the run (exit status 1), printed with the level and shot.
// --table ends with a table of the results (level, goal, shots used and given, stars, score) for a
// level designer; --all plays every level the asset tree holds; --pictures DIR leaves a PNG of each
// board at its first shot and at its end there.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AutoPlayer.h"

namespace {

constexpr const char* kUsage =
    "usage: plombaro-autoplay [--assets DIR] [--seed N] [--table] [--all] [--pictures DIR] "
    "LEVEL|FIRST-LAST...\n"
    "  plays each level from a fresh data folder and prints won/lost, shots used/given, score, stars,\n"
    "  frames and CPU time; exits 1 when a level is not won or a run fails\n";

const char* goalName(int target) {
    switch (target) {
        case 0:
            return "clear";
        case 1:
            return "loong";
        case 2:
            return "nyan";
        case 3:
            return "coins";
        default:
            return "?";
    }
}

bool parseLevels(const std::string& arg, std::vector<int>& out) {
    char* end = nullptr;
    const long first = std::strtol(arg.c_str(), &end, 10);
    if (end == arg.c_str() || first < 1 || first > 99999) return false;
    long last = first;
    if (*end == '-') {
        const char* from = end + 1;
        last = std::strtol(from, &end, 10);
        if (end == from || last < first || last > 99999) return false;
    }
    if (*end) return false;
    for (long id = first; id <= last; ++id) out.push_back(static_cast<int>(id));
    return true;
}

// Every level file of the asset tree, by number.
std::vector<int> shippedLevels(const std::string& assets) {
    std::vector<int> ids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(assets + "/db/levels", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 13 && name.compare(0, 5, "level") == 0 && name.compare(10, 3, ".pb") == 0)
            ids.push_back(std::atoi(name.c_str() + 5));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// The child's report to the parent: a "shot N" line before each shot, then one "result" line.
std::string resultLine(const LevelRun& r) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "result %d %d %d %d %d %d %d %d %ld %.6f %d ", r.levelId, r.targetType,
                  r.won, r.shotsUsed, r.shotsGiven, r.score, r.bonus, r.stars, r.frames, r.cpuSeconds,
                  r.failureShot);
    return buf + r.failure + "\n";
}

bool readResult(const std::string& line, LevelRun& r) {
    int won = 0, used = 0;
    if (std::sscanf(line.c_str(), "result %d %d %d %d %d %d %d %d %ld %lf %d %n", &r.levelId, &r.targetType,
                    &won, &r.shotsUsed, &r.shotsGiven, &r.score, &r.bonus, &r.stars, &r.frames, &r.cpuSeconds,
                    &r.failureShot, &used) < 11)
        return false;
    r.won = won != 0;
    r.failure = line.substr(static_cast<size_t>(used));
    return true;
}

// Plays one level in a child process, so that a crash is reported with its level and shot and
// every level starts from a process of its own with a fresh data folder.
LevelRun playInChild(const std::string& assets, unsigned int seed, int levelId, const std::string& pictures) {
    LevelRun run;
    run.levelId = levelId;
    std::string pattern = (std::filesystem::temp_directory_path() / "plombaro-autoplay-XXXXXX").string();
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back('\0');
    if (!mkdtemp(dir.data())) {
        run.failure = "cannot make a data folder";
        return run;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        run.failure = "cannot open a pipe";
        return run;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        AutoPlayer player(assets, dir.data(), seed);
        player.setPictureFolder(pictures);
        player.setShotObserver(
            [fd = fds[1]](int shot) { writeAll(fd, "shot " + std::to_string(shot) + "\n"); });
        writeAll(fds[1], resultLine(player.play(levelId)));
        close(fds[1]);
        std::fflush(nullptr);
        _exit(0);  // the engine's singletons are not torn down: the process ends here
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    std::error_code ec;
    std::filesystem::remove_all(dir.data(), ec);

    int lastShot = 0;
    bool got = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.compare(0, 5, "shot ") == 0) lastShot = std::atoi(line.c_str() + 5);
        if (line.compare(0, 7, "result ") == 0) got = readResult(line, run);
        at = end + 1;
    }
    if (pid < 0) {
        run.failure = "cannot start a process";
    } else if (!got) {
        run.failureShot = lastShot;
        run.shotsUsed = lastShot;
        if (WIFSIGNALED(status))
            run.failure = std::string("crashed (") + strsignal(WTERMSIG(status)) + ")";
        else
            run.failure =
                "stopped without a result (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    return run;
}

void printRun(const LevelRun& r) {
    if (!r.failure.empty()) {
        std::printf("level %d (%s): FAILED at shot %d of %d: %s\n", r.levelId, goalName(r.targetType),
                    r.failureShot, r.shotsGiven, r.failure.c_str());
    } else {
        std::printf("level %d (%s): %s, %d of %d shots, score %d, %d star%s, %ld frames, %.2f s CPU\n",
                    r.levelId, goalName(r.targetType), r.won ? "won" : "LOST", r.shotsUsed, r.shotsGiven,
                    r.score, r.stars, r.stars == 1 ? "" : "s", r.frames, r.cpuSeconds);
    }
    std::fflush(stdout);
}

void printTable(const std::vector<LevelRun>& runs) {
    std::printf("\n| level | goal | shots used | shots given | spare | stars | score | bonus | result |\n");
    std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---|\n");
    int won = 0, three = 0;
    for (const LevelRun& r : runs) {
        const char* result = !r.failure.empty() ? "failed" : r.won ? "won" : "lost";
        std::printf("| %d | %s | %d | %d | %d | %d | %d | %d | %s |\n", r.levelId, goalName(r.targetType),
                    r.shotsUsed, r.shotsGiven, r.shotsGiven - r.shotsUsed, r.stars, r.score, r.bonus, result);
        won += r.won && r.failure.empty();
        three += r.won && r.failure.empty() && r.stars == 3;
    }
    std::printf("\n%d of %zu won, %d with three stars\n", won, runs.size(), three);
}

}  // namespace

int main(int argc, char** argv) {
    // Nobody hears a headless run: the dummy sound driver keeps it from probing sound cards.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string assets = PLOMBARO_ASSET_ROOT;
    unsigned int seed = 1;
    bool table = false, all = false;
    std::string pictures;
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            // The game's file layer wants the tree's full path (pictures are read from it by path).
            std::error_code ec;
            assets = std::filesystem::absolute(argv[++i], ec).string();
        } else if (a == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long s = std::strtoul(argv[++i], &end, 10);
            if (!end || *end) {
                std::fprintf(stderr, "plombaro-autoplay: \"%s\" is not a seed\n", argv[i]);
                return 2;
            }
            seed = static_cast<unsigned int>(s);
        } else if (a == "--pictures" && i + 1 < argc) {
            pictures = argv[++i];
            std::error_code ec;
            std::filesystem::create_directories(pictures, ec);
        } else if (a == "--table") {
            table = true;
        } else if (a == "--all") {
            all = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!parseLevels(a, levels)) {
            std::fprintf(stderr, "plombaro-autoplay: \"%s\" is not a level or a range of levels\n%s",
                         a.c_str(), kUsage);
            return 2;
        }
    }
    if (all) {
        const std::vector<int> shipped = shippedLevels(assets);
        levels.insert(levels.end(), shipped.begin(), shipped.end());
    }
    if (levels.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<LevelRun> runs;
    bool ok = true;
    for (int id : levels) {
        runs.push_back(playInChild(assets, seed, id, pictures));
        printRun(runs.back());
        ok = ok && runs.back().won && runs.back().failure.empty();
    }
    if (table) printTable(runs);
    return ok ? 0 : 1;
}
