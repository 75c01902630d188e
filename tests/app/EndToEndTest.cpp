#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/QZUserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"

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

// A screenshot read back, probed by colour: how many pixels of a rectangle (picture coordinates,
// top left origin) pass a test.
struct Shot {
    eng::Image image;
    bool read(const std::string& file) { return image.initWithImageFile(outputPath(file)); }
    template <typename Match>
    int count(int x0, int y0, int x1, int y1, Match match) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(y1, image.getHeight()); ++y) {
            for (int x = std::max(0, x0); x < std::min(x1, image.getWidth()); ++x) {
                const uint8_t* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
                n += match(p[0], p[1], p[2]) ? 1 : 0;
            }
        }
        return n;
    }
    int all(bool (*match)(int, int, int)) const {
        return count(0, 0, image.getWidth(), image.getHeight(), match);
    }
};

bool ballRed(int r, int g, int b) {
    return r > 180 && g < 90 && b < 90;
}
bool ballYellow(int r, int g, int b) {
    return r > 200 && g > 160 && b < 90;
}
bool ballBlue(int r, int g, int b) {
    return b > 190 && r < 110 && g > 100 && g < 200;
}
bool barGreen(int r, int g, int b) {
    return g > 150 && r < 140 && b < 100;
}
bool nearBlack(int r, int g, int b) {
    return r < 16 && g < 16 && b < 16;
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
    // Level 1 as a player sees it: the red, yellow and blue balls of its board in the top rows,
    // the shooter's ball low in the screen, over the sky background, nowhere black.
    Shot shot;
    ASSERT_TRUE(shot.read("e2e_new_player.png"));
    ASSERT_EQ(shot.image.getWidth(), 720);
    ASSERT_EQ(shot.image.getHeight(), 1280);
    EXPECT_GT(shot.count(0, 100, 720, 340, ballRed), 5000) << "red balls on the board";
    EXPECT_GT(shot.count(0, 100, 720, 340, ballYellow), 5000) << "yellow balls on the board";
    EXPECT_GT(shot.count(0, 100, 720, 340, ballBlue), 5000) << "blue balls on the board";
    EXPECT_GT(shot.count(0, 800, 720, 1100,
                         [](int r, int g, int b) {
                             return ballRed(r, g, b) || ballYellow(r, g, b) || ballBlue(r, g, b);
                         }),
              500)
        << "the shooter's ball";
    EXPECT_LT(shot.all(nearBlack), 720 * 1280 / 100) << "the background covers the screen";
}

TEST(EndToEnd, AReturningPlayerLandsOnTheHomeScreen) {
    const std::string data = freshDataFolder("e2e_returning_data");
    {
        // Four levels won: the best new level is 5. The star chest their 12 stars fill was offered
        // on an earlier visit, so the map opens with no dialog over it.
        eng::FileUtils::getInstance()->setWritablePath(data);
        QZUserDefault::getInstance()->setStringForKey("level_finish_state", "3333");
        QZUserDefault::getInstance()->setBoolForKey("mUnlockStarBoxState", true);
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
    // The home map fills the screen: its grass covers much of the lower half, nowhere black.
    Shot shot;
    ASSERT_TRUE(shot.read("e2e_returning_player.png"));
    EXPECT_GT(
        shot.count(0, 640, 720, 1150, [](int r, int g, int b) { return g > 150 && r < 200 && b < 140; }),
        720 * 510 / 4)
        << "the map's grass";
    EXPECT_LT(shot.all(nearBlack), 720 * 1280 / 100);
}

TEST(EndToEnd, TheLoadingScreenMidBar) {
    const GameRun run = runGame(freshDataFolder("e2e_loading_data"), 20, "e2e_loading_mid_bar.png");
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.log.find("GameMgr: play screen"), std::string::npos);
    // The bar is partly filled: green from its left end, not to its right end, over the sky.
    Shot shot;
    ASSERT_TRUE(shot.read("e2e_loading_mid_bar.png"));
    EXPECT_GT(shot.count(100, 1045, 160, 1075, barGreen), 600) << "the filled left end of the bar";
    EXPECT_EQ(shot.count(560, 1045, 620, 1075, barGreen), 0) << "the empty right end of the bar";
    EXPECT_LT(shot.all(nearBlack), 720 * 1280 / 100);
}

TEST(EndToEnd, HelpPrintsTheUsageAndSucceeds) {
    const std::string out = outputPath("e2e_help.txt");
    const int code = std::system((std::string(PLOMBARO_BINARY) + " --help > " + out + " 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(code));
    EXPECT_EQ(WEXITSTATUS(code), 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("usage: plombaro", 0), 0u) << text.str();
}

// A plain headless run says nothing a player would take for an error: no sound-card errors, no
// developer's lines.
TEST(EndToEnd, AHeadlessRunIsQuiet) {
    const std::string out = outputPath("e2e_quiet.log");
    const std::string command = "env -u SDL_AUDIODRIVER ASAN_OPTIONS=detect_leaks=0 " +
                                std::string(PLOMBARO_BINARY) + " --headless --frames 200 --data " +
                                freshDataFolder("e2e_quiet_data") + " > " + out + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("ALSA"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("QQQ"), std::string::npos) << text.str();
}

}  // namespace
