#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
    EXPECT_TRUE(std::filesystem::exists(data + "db/levels/level00010.pb")) << log.str();
    EXPECT_NE(log.str().find("play screen of level 10"), std::string::npos) << log.str();
    for (const auto& f : {editorShot, playShot, backShot}) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

}  // namespace
