#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
    return std::system(command.c_str());
}

TEST(LevelEndRun, TheDeveloperPassPlaysTheBannerAndTheBonusAndEndsOnTheWinDialog) {
    const std::string banner = outputPath("level_end_you_win.png");
    const std::string bonus = outputPath("level_end_bonus.png");
    const std::string dialog = outputPath("level_end_win_dialog.png");
    for (const auto& f : {banner, bonus, dialog}) std::filesystem::remove(f);
    // The board is ready by frame 150; F3 is the developer pass.
    const std::string script = "150 key F3\n+45 screenshot " + banner + "\n+165 screenshot " + bonus +
                               "\n+400 screenshot " + dialog + "\n";
    ASSERT_EQ(run("level_end_win", script), 0) << readFile(outputPath("level_end_win.log"));
    for (const auto& f : {banner, bonus, dialog}) EXPECT_TRUE(std::filesystem::exists(f)) << f;
    // The win dialog committed the level: its report is in the analytics log of the data folder.
    const std::string events = readFile(outputPath("level_end_win_data/analytics.jsonl"));
    EXPECT_NE(events.find("\"event\":\"level_success\""), std::string::npos) << events;
}

}  // namespace
