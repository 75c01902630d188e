#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/RunLog.h"

// The built game run headless by a script from a fresh data folder, to the end of level 1.
namespace {

std::string outputPath(const std::string& name) {
    return std::string(PLOMBARO_TEST_OUTPUT) + "/" + name;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the script; gives the exit code, and leaves the data folder at outputPath(name + "_data").
int run(const std::string& name, const std::string& script) {
    const std::string data = outputPath(name + "_data/");
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::string scriptFile = outputPath(name + ".script");
    std::ofstream(scriptFile) << script;
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(PLOMBARO_BINARY) +
                                " --headless --seed 7 --data " + data + " --script " + scriptFile + " > " +
                                outputPath(name + ".log") + " 2>&1";
    const int code = std::system(command.c_str());
    eng_test::expectNothingMissing(readFile(outputPath(name + ".log")), name);
    return code;
}

TEST(LevelEndRun, TheDeveloperPassPlaysTheBannerAndTheBonusAndEndsOnTheWinDialog) {
    const std::string banner = outputPath("level_end_you_win.png");
    const std::string bonus = outputPath("level_end_bonus.png");
    const std::string dialog = outputPath("level_end_win_dialog.png");
    for (const auto& f : {banner, bonus, dialog}) std::filesystem::remove(f);
    // The board is ready by frame 270 (after its slide, banner and shooter entrance); F3 is the developer
    // pass.
    const std::string script = "270 key F3\n+45 screenshot " + banner + "\n+165 screenshot " + bonus +
                               "\n+400 screenshot " + dialog + "\n";
    ASSERT_EQ(run("level_end_win", script), 0) << readFile(outputPath("level_end_win.log"));
    for (const auto& f : {banner, bonus, dialog}) EXPECT_TRUE(std::filesystem::exists(f)) << f;
    // The win dialog committed the level: its report is in the analytics log of the data folder.
    const std::string events = readFile(outputPath("level_end_win_data/analytics.jsonl"));
    EXPECT_NE(events.find("\"event\":\"level_success\""), std::string::npos) << events;
}

TEST(LevelEndRun, TheGoalBannerAndTheWholeBoardViewArePictured) {
    const std::string banner = outputPath("level_start_goal_banner.png");
    const std::string watch = outputPath("level_start_whole_board.png");
    for (const auto& f : {banner, watch}) std::filesystem::remove(f);
    // The banner is up from about frame 125 to 205; the magnifier sits at (575, 415) on screen.
    const std::string script =
        "160 screenshot " + banner + "\n270 tap 575 415\n+40 screenshot " + watch + "\n";
    ASSERT_EQ(run("level_start_shots", script), 0) << readFile(outputPath("level_start_shots.log"));
    for (const auto& f : {banner, watch}) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

// No pictures here: a run with a screenshot draws every frame, and this one is long.
TEST(LevelEndRun, FiringEveryShotEndsOnTheReviveOfferAndThenTheFailDialog) {
    // 25 shots a turn apart, alternately left and right of straight up (aimed from 360, 410); after the
    // 15th the colour-blind offer of a new player is declined.
    std::ostringstream script;
    long frame = 270;
    for (int i = 0; i < 25; ++i) {
        if (i == 15) {
            script << frame - 10 << " tap 490 502\n";
            frame += 60;
        }
        const float a = (i % 2 == 0 ? 70.f : 110.f) * 3.14159265f / 180.f;
        script << frame << " drag 360 600 " << std::lround(360.f + 400.f * std::cos(a)) << " "
               << std::lround(410.f + 400.f * std::sin(a)) << " 10 10\n";
        frame += 150;
    }
    // The offer's close button, then the interstitial stand-in, then the fail dialog.
    script << frame + 70
           << " tap 640 940\n+360 key F12   # (nothing: the run goes on until the fail dialog is up)\n";
    ASSERT_EQ(run("level_end_loss", script.str()), 0) << readFile(outputPath("level_end_loss.log"));
    const std::string events = readFile(outputPath("level_end_loss_data/analytics.jsonl"));
    EXPECT_NE(events.find("\"event\":\"level_fail\""), std::string::npos) << events;
    EXPECT_EQ(events.find("\"event\":\"level_success\""), std::string::npos);
}

}  // namespace
