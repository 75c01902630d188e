#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "FaultsFixture.h"
#include "data/QZUserDefault.h"
#include "tests/support/SavedState.h"

// A headless run stops cleanly when asked to, and refuses a script it cannot play before it starts.
namespace {

using namespace faults;

struct StopCase {
    int signal;
    int exitCode;
};
class StopBySignal : public ::testing::TestWithParam<StopCase> {};

// A new player's run, asked to stop once its first level is on the screen: it ends by itself with
// 128 + the signal, and the store it leaves holds what the run wrote, in a file that needs no repair.
TEST_P(StopBySignal, EndsTheRunWithTheStoreClosed) {
    const StopCase c = GetParam();
    const std::string name = "faults_stop_" + std::to_string(c.signal);
    const std::string data = freshFolder(name + "_data");
    const std::string log = outputPath(name + ".log");
    const std::string command = commandOf({data, "", "", 1000000, "", name + ".log"});
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    bool playing = false;
    for (int i = 0; i < 1200 && !playing; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        playing = readFile(log).find("GameMgr: play screen of level 1") != std::string::npos;
    }
    kill(pid, c.signal);
    // A run that ignores the signal is ended after a minute, and fails.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 600 && ended == 0; ++i) {
        ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the run did not stop on signal " << c.signal;
    }
    ASSERT_EQ(ended, pid);
    ASSERT_TRUE(playing) << readFile(log);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << readFile(log);
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << readFile(log);
    EXPECT_NE(readFile(log).find("stopped by signal"), std::string::npos) << readFile(log);
    EXPECT_FALSE(std::filesystem::exists(data + "UserDefault.sqlite-wal") &&
                 std::filesystem::file_size(data + "UserDefault.sqlite-wal") > 0)
        << "the store was not closed";
    // The first start was saved: the game is no longer new.
    saved_state::with(
        data, [](QZUserDefault* saved) { EXPECT_FALSE(saved->getBoolForKey("first_open_game", true)); });
}
INSTANTIATE_TEST_SUITE_P(Signals, StopBySignal,
                         ::testing::Values(StopCase{SIGTERM, 128 + SIGTERM}, StopCase{SIGINT, 128 + SIGINT}));

// The parser's bounds, seen from the command line: a stroke too long to hold is refused with exit 2
// and its line, not an abort.
TEST(BadScript, APastBoundsLineStopsTheBinaryWithItsNumber) {
    const std::string script =
        writeScript("faults_bad_script", "# fine\n10 tap 1 1\n20 drag 1 1 2 2 400000000\n");
    const GameRun run =
        runGame({freshFolder("faults_bad_script_data"), script, "", 10, "", "faults_bad_script.log"});
    ASSERT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.code, 2) << run.log;
    EXPECT_NE(run.log.find("line 3: drag needs"), std::string::npos) << run.log;
}

}  // namespace
