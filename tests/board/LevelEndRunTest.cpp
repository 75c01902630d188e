#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/Picture.h"
#include "tests/support/RunLog.h"

// The built game run headless by a script from a fresh data folder, to the end of level 1; its
// screenshots are checked for the banners they must show.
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

// Screenshots are of the 720 x 1280 design screen; the level's banners sit at its centre.
constexpr int kCentreX = 360, kCentreY = 640;

bool isOrange(eng_test::Rgb c) {
    return c.r > 230 && c.g > 120 && c.g < 200 && c.b < 90;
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
    // The orange "You Win!" plate across the middle of the screen.
    const eng_test::Picture won = eng_test::readPicture(banner);
    ASSERT_EQ(won.width, 720) << banner;
    const int plate = 520 * 120;
    EXPECT_GT(won.count({kCentreX - 260, kCentreY - 60, kCentreX + 260, kCentreY + 60}, isOrange), plate / 4);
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
    // Level 1 clears every colour ball: the purple banner across the screen's middle carries its
    // white title and the red, blue and yellow balls side by side below it.
    const eng_test::Picture shot = eng_test::readPicture(banner);
    ASSERT_EQ(shot.width, 720) << banner;
    const int x0 = kCentreX - 280, x1 = kCentreX + 280, top = kCentreY - 95, bottom = kCentreY + 75;
    EXPECT_GT(shot.count({x0, top, x1, bottom}, eng_test::isPurple), (x1 - x0) * (bottom - top) / 4)
        << "the banner";
    EXPECT_GT(shot.count({x0, top, x1, kCentreY - 15}, eng_test::isWhite), 1500) << "its title";
    const struct {
        int dx;
        bool (*colour)(eng_test::Rgb);
        const char* name;
    } balls[] = {
        {-110, eng_test::isRed, "red"}, {0, eng_test::isBlue, "blue"}, {110, eng_test::isYellow, "yellow"}};
    for (const auto& ball : balls)
        EXPECT_GT(shot.count({kCentreX + ball.dx - 50, kCentreY - 10, kCentreX + ball.dx + 50, kCentreY + 85},
                             ball.colour),
                  1500)
            << "the " << ball.name << " ball";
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
