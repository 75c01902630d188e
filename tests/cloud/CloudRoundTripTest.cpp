// A player's archive across devices, end to end with the real programs: the game is played headless
// in one data folder, its state uploaded to the cloud-save server program, restored into a fresh
// data folder, and every saved key of the player's state read back equal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"

namespace {

struct Result {
    int exit = -1;  // -1: killed, or did not end in time
    std::string out;
};

// Runs a program to its end, its standard output collected and its standard error left in
// `errFile`. A program that is still running after `limit` is killed.
Result runProgram(const std::vector<std::string>& args, const std::string& errFile,
                  std::chrono::seconds limit = std::chrono::seconds(60)) {
    Result result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (pid <= 0) {
        close(fds[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool open = true;
    while (open && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            result.out.append(buffer, static_cast<size_t>(n));
        else
            open = false;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status)) result.exit = WEXITSTATUS(status);
    return result;
}

// The dump's lines by key.
std::map<std::string, std::string> byKey(const std::string& dump) {
    std::map<std::string, std::string> lines;
    std::istringstream in(dump);
    std::string line;
    const std::string prefix = R"({"key":")";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        size_t end = line.find('"', prefix.size());
        if (end != std::string::npos) lines[line.substr(prefix.size(), end - prefix.size())] = line;
    }
    return lines;
}

std::string entry(const std::string& key, const std::string& value) {
    return R"({"key":")" + key + R"(","value":)" + value + "}";
}

class CloudRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        std::string base = (std::filesystem::temp_directory_path() / "plombaro-roundtrip-XXXXXX").string();
        ASSERT_NE(mkdtemp(base.data()), nullptr);
        dir_ = base;
        errors_ = dir_ + "/programs.err";
    }
    void TearDown() override {
        if (HasFailure()) {
            std::ifstream in(errors_);
            std::stringstream text;
            text << in.rdbuf();
            std::string all = text.str();
            // The game logs every missing picture; the last lines say what went wrong.
            if (all.size() > 4000) all = all.substr(all.size() - 4000);
            std::printf("standard error of the programs (end):\n%s\n", all.c_str());
        }
        std::filesystem::remove_all(dir_);
    }

    Result sync(const std::string& data, const std::vector<std::string>& command) {
        std::vector<std::string> args = {CLOUD_SYNC_BINARY, "--data", data, "--assets", PLOMBARO_ASSET_ROOT};
        if (!server_.empty()) {
            args.insert(args.end(),
                        {"--server", server_, "--login-type", "GP", "--login-id", "gp_round_trip"});
        }
        args.insert(args.end(), command.begin(), command.end());
        return runProgram(args, errors_);
    }
    std::map<std::string, std::string> dump(const std::string& data) {
        Result r = sync(data, {"dump"});
        EXPECT_EQ(r.exit, 0) << "dump of " << data;
        return byKey(r.out);
    }

    std::string dir_, errors_, server_;
};

TEST_F(CloudRoundTrip, APlayedGameRestoredIntoAFreshDataFolderHasTheSamePlayerState) {
    ServerProcess server({"--port", "0"});
    ASSERT_TRUE(server.started());
    int port = server.readPort();
    ASSERT_GT(port, 0);
    const std::string d1 = dir_ + "/d1", d2 = dir_ + "/d2";

    // The game itself, headless on a fresh data folder: a new player, waiting at level 1.
    Result game = runProgram(
        {PLOMBARO_BINARY, "--headless", "--frames", "120", "--data", d1, "--assets", PLOMBARO_ASSET_ROOT},
        errors_);
    ASSERT_EQ(game.exit, 0);
    auto played = dump(d1);
    EXPECT_EQ(played["first_open_game"], entry("first_open_game", "false")) << "the game saved nothing";
    EXPECT_EQ(played["cur_level_id"], entry("cur_level_id", "1"));

    // Two levels won, with their stars and coins, recorded as the level end does.
    ASSERT_EQ(sync(d1, {"win", "1", "3", "50"}).exit, 0);
    ASSERT_EQ(sync(d1, {"win", "2", "2", "120"}).exit, 0);

    server_ = "http://127.0.0.1:" + std::to_string(port);
    ASSERT_EQ(sync(d1, {"upload"}).exit, 0);
    ASSERT_EQ(sync(d2, {"restore"}).exit, 0);
    server_.clear();

    auto before = dump(d1);
    auto after = dump(d2);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(after, before);
    // What was played is what arrived, not two folders that merely agree on the defaults.
    EXPECT_EQ(after["level_finish_state"], entry("level_finish_state", R"("32")"));
    EXPECT_EQ(after["max_pass_lv"], entry("max_pass_lv", "2"));
    EXPECT_EQ(after["cur_level_id"], entry("cur_level_id", "3"));
    EXPECT_EQ(after["cur_gold_num"], entry("cur_gold_num", "170"));
    EXPECT_EQ(after["first_open_game"], entry("first_open_game", "false"));

    EXPECT_EQ(server.stop(), 0);
}

TEST_F(CloudRoundTrip, TheGameSyncsWithTheServerItsHostConfigNames) {
    // The account is linked on one server; the game is then pointed at another by its host config.
    ServerProcess first({"--port", "0"});
    const std::string log = dir_ + "/named.log";
    ServerProcess named({"--port", "0", "--log", log});
    ASSERT_TRUE(first.started() && named.started());
    int firstPort = first.readPort(), namedPort = named.readPort();
    ASSERT_GT(firstPort, 0);
    ASSERT_GT(namedPort, 0);
    const std::string data = dir_ + "/d";
    ASSERT_EQ(runProgram({PLOMBARO_BINARY, "--headless", "--frames", "60", "--data", data, "--assets",
                          PLOMBARO_ASSET_ROOT},
                         errors_)
                  .exit,
              0);
    ASSERT_EQ(sync(data, {"win", "1", "3", "50"}).exit, 0);
    ASSERT_EQ(sync(data, {"win", "2", "3", "50"}).exit, 0);
    server_ = "http://127.0.0.1:" + std::to_string(firstPort);
    ASSERT_EQ(sync(data, {"upload"}).exit, 0);
    server_.clear();

    const std::string config = dir_ + "/host.json";
    std::ofstream(config) << R"({"cloudServer": "http://127.0.0.1:)" << namedPort << R"(/"})";
    // On the map, with the account linked and this run's changes not yet in the cloud, the game
    // checks its cloud copy.
    Result game = runProgram({PLOMBARO_BINARY, "--headless", "--frames", "600", "--data", data, "--assets",
                              PLOMBARO_ASSET_ROOT, "--host-config", config},
                             errors_);
    ASSERT_EQ(game.exit, 0);
    EXPECT_EQ(named.stop(), 0);
    std::ifstream in(log);
    std::stringstream lines;
    lines << in.rdbuf();
    EXPECT_NE(lines.str().find("GET /api/Players/GetByOpenId"), std::string::npos) << lines.str();
    EXPECT_EQ(first.stop(), 0);
}

}  // namespace
