/*
 * Prepares data folders, scripts and asset trees in the test output and runs the game there as
 * child processes. A run goes from its options to a shell command, a fork and a wait, and comes
 * back as exit status and log text. The log's path is worked out from the options both when the
 * command is built and when the result is read, so runs going on side by side need log names and
 * data folders of their own.
 */
#include "FaultsFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/QZUserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace faults {

std::string outputPath(const std::string& name) {
    return std::string(PLOMBARO_TEST_OUTPUT) + "/" + name;
}

std::string freshFolder(const std::string& name) {
    const std::string dir = outputPath(name) + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void copyFolder(const std::string& from, const std::string& to) {
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

// A file that cannot be opened reads as empty text, so a log may be polled before the run has
// created it.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string writeScript(const std::string& name, const std::string& script) {
    const std::string file = outputPath(name + ".script");
    // The unnamed stream closes at the end of this statement, so the script is complete before a
    // run can read it.
    std::ofstream(file) << script;
    return file;
}

std::string mirrorAssets(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path shipped = PLOMBARO_ASSET_ROOT;
    const fs::path tree = outputPath(name);
    fs::remove_all(tree);
    fs::create_directories(tree);
    for (auto it = fs::recursive_directory_iterator(shipped); it != fs::recursive_directory_iterator();
         ++it) {
        // Folders are made for real and come before their contents in the walk, so each link finds
        // its parent. Removing an entry here deletes the link, not the file it points to.
        const fs::path to = tree / fs::relative(it->path(), shipped);
        if (it->is_directory())
            fs::create_directories(to);
        else
            fs::create_symlink(it->path(), to);
    }
    return tree.string() + "/";
}

// The leading exec lets the game take the shell's place, so the pid from fork is the game's own:
// signals sent to it and the status waited for belong to the game.
std::string commandOf(const RunOptions& o) {
    // Leaks are the in-process suites' business; the GL driver SDL loads would be reported here.
    std::string command = "exec env ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " + o.env + " " +
                          std::string(PLOMBARO_BINARY) + " --headless --seed 7 --data " + o.data;
    if (o.frames > 0) command += " --frames " + std::to_string(o.frames);
    if (!o.script.empty()) command += " --script " + o.script;
    if (!o.assets.empty()) command += " --assets " + o.assets;
    // stdout is redirected first, so that stderr follows it into the same log.
    return command + " > " + outputPath(o.logName.empty() ? "faults_run.log" : o.logName) + " 2>&1";
}

namespace {

GameRun resultOf(int status, const RunOptions& o) {
    GameRun run;
    run.exited = WIFEXITED(status);
    // The exit code, else the number of the signal that ended the run, else -1.
    run.code = run.exited ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    run.log = readFile(outputPath(o.logName.empty() ? "faults_run.log" : o.logName));
    return run;
}

pid_t start(const RunOptions& o) {
    const std::string command = commandOf(o);
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if the shell cannot be started. _exit keeps the child from running the test
        // program's exit handlers or flushing its buffers a second time.
        _exit(127);
    }
    return pid;
}

}  // namespace

GameRun runGame(const RunOptions& options) {
    return runGames({options}, 1).front();
}

// Keeps up to `parallel` children going and starts the next as soon as one ends. `parallel` must
// be at least 1, or nothing would start and the loop would not end.
std::vector<GameRun> runGames(const std::vector<RunOptions>& runs, int parallel) {
    std::vector<GameRun> results(runs.size());
    std::vector<std::pair<pid_t, size_t>> running;
    size_t next = 0;
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && static_cast<int>(running.size()) < parallel) {
            running.emplace_back(start(runs[next]), next);
            ++next;
        }
        int status = 0;
        // Takes whichever child ends first; the index kept beside its pid puts the result in the
        // order of `runs`.
        const pid_t done = wait(&status);
        for (auto it = running.begin(); it != running.end(); ++it) {
            if (it->first != done) continue;
            results[it->second] = resultOf(status, runs[it->second]);
            // Erasing invalidates the iterator, so the search has to stop here.
            running.erase(it);
            break;
        }
    }
    return results;
}

}  // namespace faults
