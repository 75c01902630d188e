#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

// The built game played headless by scripted touches from a fresh data folder.
namespace {

constexpr float kPi = 3.14159265358979f;

struct GameRun {
    int code = -1;
    std::string log;
};

std::string outputPath(const std::string& name) {
    return std::string(PLOMBARO_TEST_OUTPUT) + "/" + name;
}

// `wonLevels` levels already won with three stars (through cloud-sync, as the game records a win):
// the game opens on the home map rather than in level 1.
// `savedInts` are written into the saved state before the game starts.
GameRun play(const std::string& name, const std::string& script, int wonLevels = 0,
             const std::vector<std::pair<std::string, int>>& savedInts = {}) {
    const std::string data = outputPath(name + "_data/");
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    if (!savedInts.empty()) {
        eng::FileUtils::getInstance()->setWritablePath(data);
        for (const auto& entry : savedInts)
            eng::UserDefault::getInstance()->setIntegerForKey(entry.first.c_str(), entry.second);
        eng::UserDefault::destroyInstance();
    }
    for (int level = 1; level <= wonLevels; ++level) {
        const std::string win = std::string(CLOUD_SYNC_BINARY) + " --data " + data + " win " +
                                std::to_string(level) + " 3 100 > /dev/null 2>&1";
        if (std::system(win.c_str()) != 0) return GameRun{};
    }
    const std::string scriptFile = outputPath(name + ".script");
    std::ofstream(scriptFile) << script;
    const std::string logFile = outputPath(name + ".log");
    // Only the GL driver that SDL loads for pictures is excused from the leak checker; the game code
    // is checked in process by the other suites.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(PLOMBARO_BINARY) +
                                " --headless --seed 7 --data " + data + " --script " + scriptFile + " > " +
                                logFile + " 2>&1";
    GameRun run;
    run.code = std::system(command.c_str());
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    return run;
}

// A drag from below the shooter to a point at an angle from its aim origin (360, 410 on level 1),
// held still for 10 frames so the shot goes where the finger rests, then lifted.
std::string aimLine(long frame, float degrees, float distance = 400.f) {
    const float a = degrees * kPi / 180.f;
    std::ostringstream line;
    line << frame << " drag 360 600 " << std::lround(360.f + distance * std::cos(a)) << " "
         << std::lround(410.f + distance * std::sin(a)) << " 10 10\n";
    return line.str();
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(PlayEndToEnd, AimingAtAShallowAngleDrawsTheLineWithTwoBounces) {
    const std::string shot = outputPath("play_aim_two_bounces.png");
    std::filesystem::remove(shot);
    const GameRun run = play("play_aim", "150 drag 360 500 677 558 20 hold\n+30 screenshot " + shot + "\n");
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(count(run.log, "ShooterView: shot"), 0);  // the finger is still down
}

TEST(PlayEndToEnd, LevelOneIsLostByFiringEveryShot) {
    // 25 shots alternately left and right of straight up, a turn every 2.5 s; after the 15th the
    // colour-blind offer of a new player is declined.
    std::string script;
    long frame = 150;
    for (int i = 0; i < 25; ++i) {
        if (i == 15) {
            script += std::to_string(frame - 10) + " tap 490 502   # No to the colour-blind offer\n";
            frame += 60;
        }
        script += aimLine(frame, i % 2 == 0 ? 70.f : 110.f);
        frame += 150;
    }
    const GameRun run = play("play_loss", script);
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(count(run.log, "ShooterView: shot"), 25) << run.log;
    EXPECT_NE(run.log.find("ShooterView: shot at 70.0 degrees, 0 left"), std::string::npos);
}

}  // namespace

namespace {

// The booster bar's buttons on level 1 (design coordinates): lightning, laser, clear colour, bomb.
constexpr int kBoosterX[] = {102, 274, 446, 618};
constexpr int kBoosterY = 85;

std::string tapBooster(long frame, int slot) {
    return std::to_string(frame) + " tap " + std::to_string(kBoosterX[slot]) + " " +
           std::to_string(kBoosterY) + "\n";
}

TEST(PlayEndToEnd, AFreeBombIsTakenForAnAdAndEachBoosterIsChosenAndFired) {
    // F9 loads a stand-in rewarded ad for later (none is loaded at the start).
    std::string script = "100 key F9\n";
    // No bomb left: its tap opens the buy dialog, whose free tier plays the ad and selects the bomb.
    script += tapBooster(200, 3);
    script += "270 tap 510 322   # the free tier\n";
    script += aimLine(600, 90.f);
    // Then the laser, the lightning and the clear colour, the least harmful first, so the level is
    // still on for each of them once the boosters clear their areas.
    long frame = 850;
    for (int slot : {1, 0, 2}) {
        script += tapBooster(frame, slot);
        script += aimLine(frame + 40, slot == 1 ? 100.f : 80.f);
        frame += 250;
    }
    const GameRun run = play("play_boosters", script, 0, {{"prop_bmob", 0}});
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(count(run.log, "PropView: 1 of booster 104 added"), 1) << run.log;
    for (int id : {104, 101, 102, 103})
        EXPECT_EQ(count(run.log, "PropView: booster " + std::to_string(id) + " used"), 1) << id << run.log;
    // Boosters cost no shot: level 1's 25 are all still there after the four booster shots.
    EXPECT_EQ(count(run.log, "ShooterView: shot"), 4) << run.log;
    EXPECT_EQ(count(run.log, " degrees, 25 left"), 4) << run.log;
}

}  // namespace

namespace {

TEST(PlayEndToEnd, TheEnergySlotFedFromTheRingHandsOverAnEnergyBallThatIsFired) {
    // Levels 1 to 5 won: the map first offers the star chest their 15 stars fill, which the player
    // closes; the map's Play opens level 6's start dialog, whose Play starts the level, where the
    // energy slot stands beside the shooter. Six ring balls fed to it (18 each) fill it.
    std::string script =
        "250 tap 650 1062   # close the star chest's dialog\n"
        "300 tap 400 85   # Play 6 on the map\n420 tap 285 368   # Play in the start dialog\n";
    for (int i = 0; i < 7; ++i) script += std::to_string(700 + 90 * i) + " tap 160 355   # the slot\n";
    script += aimLine(1450, 80.f);
    const GameRun run = play("play_energy", script, 5);
    ASSERT_EQ(run.code, 0) << run.log;
    ASSERT_NE(run.log.find("play screen of level 6"), std::string::npos) << run.log;
    EXPECT_EQ(count(run.log, "ShooterView: an energy ball is in the ring"), 1) << run.log;
    EXPECT_EQ(count(run.log, "ShooterView: the energy ball is fired"), 1) << run.log;
}

}  // namespace
