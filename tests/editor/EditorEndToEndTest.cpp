#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/LevelDataMgr.h"
#include "tests/support/RunLog.h"

// The built game, headless: F10 opens the editor, the mouse builds a small level in the editor's
// 1920 x 1080 design space, saves it and tries it, and F10 brings the editor back.
namespace {

std::string outputPath(const std::string& name) {
    return std::string(PLOMBARO_TEST_OUTPUT) + "/" + name;
}

// Where a grid cell of the editor shows while the grid is scrolled to its top.
std::string cell(int row, int col) {
    const float x = 60.f + ((row & 1) ? 65.f : 32.5f) + 65.f * static_cast<float>(col);
    const float y = 977.5f - 56.29165f * static_cast<float>(row);
    std::ostringstream s;
    s << x << " " << y;
    return s.str();
}
std::string colour(int v) {
    return std::to_string(905.f + 32.5f + 65.f * static_cast<float>(v)) + " 942.5";
}

// Runs the game headless on a script in a fresh data folder; the exit code, with the log after it.
std::string runGame(const std::string& name, const std::string& script, const std::string& data, int& code) {
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::string scriptFile = outputPath(name + ".script");
    std::ofstream(scriptFile) << script;
    const std::string logFile = outputPath(name + ".log");
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(PLOMBARO_BINARY) +
                                " --headless --seed 7 --data " + data + " --script " + scriptFile + " > " +
                                logFile + " 2>&1";
    code = std::system(command.c_str());
    std::ifstream in(logFile);
    std::stringstream log;
    log << in.rdbuf();
    return log.str();
}

std::unique_ptr<LevelData> savedLevel(const std::string& data, int id) {
    char name[64];
    std::snprintf(name, sizeof name, "db/levels/level%05d.pb", id);
    std::ifstream in(data + name, std::ios::binary);
    if (!in) return nullptr;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return LevelDataMgr::getLevelDataFromPB(bytes.str());
}

// A cell of the level list while it is scrolled to its top.
std::string levelCell(int id) {
    const int i = id - 1;
    return std::to_string(933 + 80 * (i % 10)) + " " + std::to_string(580 - 80 * (i / 10));
}

// Typed values reach the three fields: 20 rows, a count of 0 and then 25, and odds of 100. The
// ball painted in the grid's last row, once the wheel has scrolled there, and RANDOM FILL give a
// full level of 20 rows, saved as level 25, which only a list of 25 or more offers.
TEST(EditorEndToEnd, TypedRowsCountAndOddsShapeTheSavedLevel) {
    std::ostringstream script;
    script << "200 key F10\n"
           << "+20 tap 500 1030            # Rows\n"
           << "+2 text 20\n"
           << "+1 key ENTER\n"
           << "+5 tap 1190 655             # Count\n"
           << "+2 text 0\n"
           << "+1 key ENTER\n"
           << "+5 tap 1190 655\n"
           << "+2 text 25\n"
           << "+1 key ENTER\n"
           << "+5 tap " << levelCell(25) << "\n"
           << "+5 tap 1812 600             # READ\n"
           << "+10 tap 1812 460            # CLEAR\n"
           << "+5 tap 1450 120             # Fill odds\n"
           << "+2 text 100\n"
           << "+1 key ENTER\n"
           << "+5 tap " << colour(1) << "   # red\n"
           << "+5 wheel 400 600 -30        # to the grid's last row\n"
           << "+5 tap 125 222.5            # row 19, column 0\n"
           << "+5 tap 1020 51              # RANDOM FILL\n"
           << "+5 tap 1812 530             # SAVE\n"
           << "+5 screenshot " << outputPath("editor_typed_values.png") << "\n";
    const std::string data = outputPath("editor_typed_data/");
    int code = 0;
    const std::string log = runGame("editor_typed", script.str(), data, code);
    ASSERT_EQ(code, 0) << log;
    auto level = savedLevel(data, 25);
    ASSERT_NE(level, nullptr) << log;
    ASSERT_EQ(level->map.size(), 20u);
    for (const auto& row : level->map)
        for (int kind : row) EXPECT_NE(kind, 0);
    EXPECT_EQ(level->map[19][0], 1 * 64 + 1) << "the red ball painted in the last row";
}

// F10 at the loading screen: the editor opens and, once the level table is read, lists the levels.
TEST(EditorEndToEnd, F10AtTheLoadingScreenListsTheLevelsOnceTheyAreRead) {
    std::ostringstream script;
    script << "3 key F10\n"
           << "+300 tap " << levelCell(10) << "\n"
           << "+5 tap 1812 600             # READ\n"
           << "+10 tap 1812 460            # CLEAR\n"
           << "+5 tap " << colour(2) << "\n"
           << "+5 tap " << cell(0, 0) << "\n"
           << "+5 tap 1812 530             # SAVE\n"
           << "+5 screenshot " << outputPath("editor_opened_at_loading.png") << "\n"
           << "+5 key F10                  # and on into the game\n"
           << "+200 screenshot " << outputPath("editor_left_after_loading.png") << "\n";
    const std::string data = outputPath("editor_loading_data/");
    int code = 0;
    const std::string log = runGame("editor_loading", script.str(), data, code);
    ASSERT_EQ(code, 0) << log;
    auto level = savedLevel(data, 10);
    ASSERT_NE(level, nullptr) << log;
    EXPECT_EQ(level->map, (std::vector<std::vector<int>>{{2 * 64 + 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_NE(log.find("play screen of level 1"), std::string::npos) << log;
}

TEST(EditorEndToEnd, AMouseBuildsSavesAndTriesALevel) {
    const std::string data = outputPath("editor_e2e_data/");
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::string editorShot = outputPath("editor_built_level.png");
    const std::string playShot = outputPath("editor_trial_play.png");
    const std::string backShot = outputPath("editor_back_from_trial.png");
    for (const auto& f : {editorShot, playShot, backShot}) std::filesystem::remove(f);

    std::ostringstream script;
    script << "200 key F10\n"
           << "+20 tap 1653 580            # the cell of level 10\n"
           << "+5 tap 1812 600             # READ\n"
           << "+10 tap 1812 460            # CLEAR\n"
           << "+10 tap 1110 120            # the goal chooser\n"
           << "+5 tap 1205 390             # clear all\n"
           << "+10 tap " << colour(1) << "   # red\n"
           << "+5 drag " << cell(0, 0) << " " << cell(0, 10) << " 20\n"
           << "+30 tap " << colour(2) << "   # blue\n"
           << "+5 drag " << cell(1, 0) << " " << cell(1, 9) << " 20\n"
           << "+30 tap " << colour(4) << "   # green\n"
           << "+5 drag " << cell(2, 0) << " " << cell(2, 6) << " 12\n"
           << "+20 rdrag " << cell(2, 3) << " " << cell(2, 4) << " 4   # erase two\n"
           << "+10 tap " << colour(1) << "\n"
           << "+5 drag 92.5 77.5 352.5 77.5 8     # five red next balls\n"
           << "+20 tap 1812 530            # SAVE\n"
           << "+5 tap 1812 390             # CHECK\n"
           << "+30 screenshot " << editorShot << "\n"
           << "+40 tap 1812 300            # TRY\n"
           << "+150 screenshot " << playShot << "\n"
           << "+5 key F10\n"
           << "+30 screenshot " << backShot << "\n";
    const std::string scriptFile = outputPath("editor_e2e.script");
    std::ofstream(scriptFile) << script.str();
    const std::string logFile = outputPath("editor_e2e.log");
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(PLOMBARO_BINARY) +
                                " --headless --seed 7 --data " + data + " --script " + scriptFile + " > " +
                                logFile + " 2>&1";
    const int code = std::system(command.c_str());
    std::ifstream in(logFile);
    std::stringstream log;
    log << in.rdbuf();
    ASSERT_EQ(code, 0) << log.str();
    eng_test::expectNothingMissing(log.str(), "editor_e2e");
    EXPECT_TRUE(std::filesystem::exists(data + "db/levels/level00010.pb")) << log.str();
    EXPECT_NE(log.str().find("play screen of level 10"), std::string::npos) << log.str();
    for (const auto& f : {editorShot, playShot, backShot}) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

}  // namespace
