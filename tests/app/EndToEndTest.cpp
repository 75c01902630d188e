#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/QZUserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "tests/support/RunLog.h"
#include "tests/support/SavedState.h"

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

// `extra` adds options (a script, another asset tree) to the run.
GameRun runGame(const std::string& dataDir, int frames, const std::string& shot,
                const std::string& extra = "") {
    const std::string logFile = outputPath(shot + ".log");
    // The pictures come from the GL driver that SDL loads and unloads at exit; the leak checker
    // then reports the driver's allocations from an unknown module. The game code itself is
    // checked by the in-process suites; here only the driver's run is excused.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(PLOMBARO_BINARY) +
                                " --headless --frames " + std::to_string(frames) + " --seed 7 --screenshot " +
                                outputPath(shot) + " --data " + dataDir + extra + " > " + logFile + " 2>&1";
    GameRun run;
    run.code = std::system(command.c_str());
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    eng_test::expectNothingMissing(run.log, shot);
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

// A scripted run's input file in the test output, one command a line.
std::string scriptFile(const std::string& name, const std::string& script) {
    const std::string file = outputPath(name + ".script");
    std::ofstream(file) << script;
    return file;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The built asset tree, with the level table grown to `levels` when it holds fewer: the extra
// levels repeat the shipped boards under their new ids. Everything else is linked, not copied.
std::string assetsWithLevels(int levels) {
    namespace fs = std::filesystem;
    const fs::path shipped = PLOMBARO_ASSET_ROOT;
    std::ifstream in(shipped / "db" / "levelData.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> rows;
    const std::string table = text.str();
    for (size_t at = table.find('{'); at != std::string::npos; at = table.find('{', at + 1))
        rows.push_back(table.substr(at, table.find('}', at) - at + 1));
    if (static_cast<int>(rows.size()) >= levels) return "";
    const fs::path tree = outputPath("e2e_assets_" + std::to_string(levels));
    fs::remove_all(tree);
    fs::create_directories(tree / "db" / "levels");
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.path().filename() != "db")
            fs::create_directory_symlink(entry.path(), tree / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(shipped / "db")) {
        const auto name = entry.path().filename();
        if (name == "levels" || name == "levelData.json") continue;
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), tree / "db" / name);
        else
            fs::create_symlink(entry.path(), tree / "db" / name);
    }
    for (const auto& entry : fs::directory_iterator(shipped / "db" / "levels"))
        fs::create_symlink(entry.path(), tree / "db" / "levels" / entry.path().filename());
    const size_t shippedCount = rows.size();
    std::string grown = "[\n";
    for (int id = 1; id <= levels; ++id) {
        std::string row = rows[(id - 1) % shippedCount];
        const size_t at = row.find("\"id\"");
        const size_t from = row.find(':', at) + 1, to = row.find(',', at);
        row = row.substr(0, from) + " " + std::to_string(id) + row.substr(to);
        grown += row + (id < levels ? ",\n" : "\n");
        char file[32], source[32];
        std::snprintf(file, sizeof file, "level%05d.pb", id);
        std::snprintf(source, sizeof source, "level%05d.pb", static_cast<int>((id - 1) % shippedCount) + 1);
        if (!fs::exists(tree / "db" / "levels" / file))
            fs::create_symlink(shipped / "db" / "levels" / source, tree / "db" / "levels" / file);
    }
    std::ofstream(tree / "db" / "levelData.json") << grown << "]\n";
    return tree.string() + "/";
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

// Design points of the taps (720 x 1280, y up): the bottom bar's next-level button, the level-start
// dialog's Play and close buttons, the win dialog's Claim, the daily tasks and bonus dialogs' close
// buttons.
constexpr const char* kNextLevelButton = "400 85";
constexpr const char* kPlay = "285 368";
constexpr const char* kCloseLevelStart = "645 1035";
constexpr const char* kClaim = "225 414";
constexpr const char* kCloseDailyTasks = "652 1158";
constexpr const char* kCloseDailyBonus = "652 1093";

TEST(EndToEnd, AReturningPlayerLandsOnTheHomeScreen) {
    const std::string data = freshDataFolder("e2e_returning_data");
    // Four levels won: the best new level is 5. The star chest their 12 stars fill was offered on an
    // earlier visit; the first visit of the run offers the day's bonus, its rewarded ad loaded by then
    // although the map asked for it before the ad service had started. The player closes it.
    saved_state::with(data, [](QZUserDefault* saved) {
        saved->setStringForKey("level_finish_state", "3333");
        saved->setBoolForKey("mUnlockStarBoxState", true);
    });
    const std::string script = std::string("400 tap ") + kCloseDailyBonus + "\n";
    const GameRun run = runGame(data, 600, "e2e_returning_player.png",
                                " --script " + scriptFile("e2e_returning_player", script));
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_NE(run.log.find("MapView: offers DailybonusDialog"), std::string::npos) << run.log;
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

// A returning player opens the next level from the home screen, wins it (the developer's pass key
// stands in for the shots) through the win dialog, and lands back on the map: the level's new stars
// fly in, the next level unlocks and its start dialog follows, which the player closes.
TEST(EndToEnd, AReturningPlayerWinsTheNextLevelAndSeesItOnTheMap) {
    const std::string data = freshDataFolder("e2e_next_level_data");
    saved_state::with(data, [](QZUserDefault* saved) { saved->setStringForKey("level_finish_state", "3"); });
    const std::string script = std::string("200 tap ") + kNextLevelButton + "\n+90 tap " + kPlay +
                               "\n+240 key F3\n+750 tap " + kClaim + "\n+600 screenshot " +
                               outputPath("e2e_next_level_offer.png") + "\n+1 tap " + kCloseLevelStart +
                               "\n+60 screenshot " + outputPath("e2e_next_level_map.png") + "\n";
    const GameRun run =
        runGame(data, 60, "e2e_next_level_won.png", " --script " + scriptFile("e2e_next_level", script));
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_NE(run.log.find("GameMgr: play screen of level 2 at frame"), std::string::npos) << run.log;
    EXPECT_EQ(count(run.log, "GameMgr: home screen at frame"), 2) << run.log;
    EXPECT_NE(run.log.find("MapView: 3 new stars fly to level 2"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("MapView: level 3 unlocked"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("MapView: offers NextLevelDialog"), std::string::npos) << run.log;
    saved_state::with(data, [](QZUserDefault* saved) {
        EXPECT_EQ(saved->getStringForKey("level_finish_state", ""), "33");
    });
    // The map with the dialog closed (level 2 gold with its stars, level 3 the green next level) is
    // left in e2e_next_level_map.png; where the levels stand depends on the length of the table.
    EXPECT_TRUE(std::filesystem::exists(outputPath("e2e_next_level_map.png")));
}

// The daily loop seen from the home screen: a player at level 22 (daily tasks and the win streak
// open) closes the day's tasks offered on arrival, bounces two shots off the side walls (30 degrees either
// side) in level 22 and wins it; the bounce task's counter and the streak rise, and the map reports the
// streak.
TEST(EndToEnd, AWinRaisesTheDailyTaskCounterAndTheStreak) {
    const std::string data = freshDataFolder("e2e_daily_loop_data");
    saved_state::with(data, [](QZUserDefault* saved) {
        saved->setStringForKey("level_finish_state", std::string(21, '3'));
        saved->setBoolForKey("mUnlockStarBoxState", true);
    });
    const std::string assets = assetsWithLevels(30);
    const std::string script =
        std::string("200 screenshot ") + outputPath("e2e_daily_loop_arrival.png") + "\n+1 tap " +
        kCloseDailyTasks + "\n+60 tap " + kNextLevelButton + "\n+90 screenshot " +
        outputPath("e2e_daily_loop_start.png") + "\n+1 tap " + kPlay + "\n+240 screenshot " +
        outputPath("e2e_daily_loop_level.png") +
        "\n+1 drag 360 600 706 610 10 10\n+150 drag 360 600 14 610 10 10\n+60 screenshot " +
        outputPath("e2e_daily_loop_shots.png") + "\n" + "+150 key F3\n+1200 tap " + kClaim +
        "\n+600 screenshot " + outputPath("e2e_daily_loop_back.png") + "\n+1 tap " + kCloseDailyBonus +
        "\n+60 tap " + kCloseLevelStart + "\n+60 screenshot " + outputPath("e2e_daily_loop_home.png") + "\n";
    const GameRun run = runGame(
        data, 60, "e2e_daily_loop_end.png",
        " --script " + scriptFile("e2e_daily_loop", script) + (assets.empty() ? "" : " --assets " + assets));
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_NE(run.log.find("MapView: offers DailyTasksDialog"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("GameMgr: play screen of level 22 at frame"), std::string::npos) << run.log;
    EXPECT_EQ(count(run.log, "GameMgr: home screen at frame"), 2) << run.log;
    saved_state::with(data, [](QZUserDefault* saved) {
        EXPECT_EQ(saved->getStringForKey("level_finish_state", "").size(), 22u);
        EXPECT_EQ(saved->getIntegerForKey("mLocalDailyBounceCnt", 0), 2);
        EXPECT_EQ(saved->getIntegerForKey("TAG_StreakWinCnt", 0), 1);
    });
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

// A plain run, headless or in a window, says nothing a player would take for an error: no
// sound-card complaints on a machine without one, no developer's lines, also while aiming and
// shooting. With PLOMBARO_DEBUG_LOG=1 the developer's lines are there.
struct QuietCase {
    const char* name;
    const char* options;  // how the game is started besides the script
    bool debugLog;
};

void PrintTo(const QuietCase& c, std::ostream* os) {
    *os << c.name;
}

class QuietRun : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietRun, PrintsNoDeveloperLinesAndNoSoundCardErrors) {
    const QuietCase& c = GetParam();
    const std::string name = std::string("e2e_quiet_") + c.name;
    const std::string script = outputPath(name + ".script");
    // Level 1 of a new player: a drag that aims for ten frames, then the shot.
    std::ofstream(script) << "250 drag 360 600 643 693 10 10\n";
    const std::string out = outputPath(name + ".log");
    const std::string command = std::string("env -u SDL_AUDIODRIVER -u PLOMBARO_DEBUG_LOG ") +
                                (c.debugLog ? "PLOMBARO_DEBUG_LOG=1 " : "") +
                                "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " + PLOMBARO_BINARY +
                                " " + c.options + " --frames 330 --script " + script + " --data " +
                                freshDataFolder(name + "_data") + " > " + out + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    eng_test::expectNothingMissing(log, name);
    if (c.debugLog) {
        EXPECT_NE(log.find("ShooterView: shot"), std::string::npos) << log;
        EXPECT_NE(log.find("GameBoard::checkImpact"), std::string::npos) << log;
        return;
    }
    for (const char* noise :
         {"ALSA", "AudioEngine: no audio device", "QQQ", "checkImpact", "ShooterView: shot",
          "onRemoteConfigLoadedNative", "clearLogFile", "load_ads", "resources loaded"})
        EXPECT_EQ(log.find(noise), std::string::npos) << noise << " in:\n" << log;
}

INSTANTIATE_TEST_SUITE_P(Runs, QuietRun,
                         ::testing::Values(QuietCase{"headless", "--headless", false},
                                           QuietCase{"window", "", false},
                                           QuietCase{"debug_log", "--headless", true}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
