#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/QZUserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

// Runs the built game headless from a data folder of its own and checks the screen it reached,
// leaving the screenshots in the test output folder.
namespace {

struct GameRun {
    int code = -1;
    std::string log;
};

std::string outputPath(const std::string& name) {
    return std::string(PLOMBARO_TEST_OUTPUT) + "/" + name;
}

GameRun runGame(const std::string& dataDir, int frames, const std::string& shot) {
    const std::string logFile = outputPath(shot + ".log");
    // The pictures come from the GL driver that SDL loads and unloads at exit; the leak checker
    // then reports the driver's allocations from an unknown module. The game code itself is
    // checked by the in-process suites; here only the driver's run is excused.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(PLOMBARO_BINARY) +
                                " --headless --frames " + std::to_string(frames) + " --seed 7 --screenshot " +
                                outputPath(shot) + " --data " + dataDir + " > " + logFile + " 2>&1";
    GameRun run;
    run.code = std::system(command.c_str());
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    return run;
}

std::string freshDataFolder(const std::string& name) {
    const std::string dir = outputPath(name) + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The frame at which the log says the screen was reached, or -1.
long frameOf(const std::string& log, const std::string& marker) {
    const size_t at = log.find(marker);
    if (at == std::string::npos) return -1;
    return std::strtol(log.c_str() + at + marker.size(), nullptr, 10);
}

// Start-up budget in frames: the loader's 0.5 s delay (30), one play or home resource started per
// tick and answered on the next frame (headless runs decode pictures at the next frame, so the count
// is the same on every machine), the 13 ticks of the configuration chain, and a few frames of
// slack. Today a new player reaches level 1 at frame 83 and a returning one the home screen at 96.
constexpr long kStartupFrameBudget = 110;

TEST(EndToEnd, ANewPlayerLandsOnLevelOne) {
    const GameRun run = runGame(freshDataFolder("e2e_new_player_data"), 600, "e2e_new_player.png");
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_NE(run.log.find("GameMgr: play screen of level 1 at frame"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("GameMgr: home screen"), std::string::npos);
    const long frame = frameOf(run.log, "play screen of level 1 at frame ");
    EXPECT_GT(frame, 30);
    EXPECT_LE(frame, kStartupFrameBudget);
    std::printf("new player: first screen at frame %ld\n", frame);
    EXPECT_TRUE(std::filesystem::exists(outputPath("e2e_new_player.png")));
}

TEST(EndToEnd, AReturningPlayerLandsOnTheHomeScreen) {
    const std::string data = freshDataFolder("e2e_returning_data");
    {
        // Four levels won: the best new level is 5.
        eng::FileUtils::getInstance()->setWritablePath(data);
        QZUserDefault::getInstance()->setStringForKey("level_finish_state", "3333");
        QZUserDefault::destroyInstance();
        eng::UserDefault::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
    const GameRun run = runGame(data, 600, "e2e_returning_player.png");
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_NE(run.log.find("GameMgr: home screen at frame"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("GameMgr: play screen"), std::string::npos);
    const long frame = frameOf(run.log, "home screen at frame ");
    EXPECT_LE(frame, kStartupFrameBudget);
    std::printf("returning player: first screen at frame %ld\n", frame);
}

TEST(EndToEnd, TheLoadingScreenMidBar) {
    const GameRun run = runGame(freshDataFolder("e2e_loading_data"), 20, "e2e_loading_mid_bar.png");
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("GameMgr: play screen"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(outputPath("e2e_loading_mid_bar.png")));
}

}  // namespace
