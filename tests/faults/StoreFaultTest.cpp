#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "FaultsFixture.h"
#include "data/QZUserDefault.h"
#include "tests/support/SavedState.h"

// The saved state at start: one that can be read but not written still shows the player's progress
// (the map, not a new player's first level) and the player is told it can't be saved; a damaged one
// is set aside and the player is told so. A picture of each toast is left in the test output.
namespace {

using namespace faults;
namespace fs = std::filesystem;

struct StoreCase {
    const char* name;
    std::function<void(const std::string& data)> spoil;
    const char* says;
    bool progressShown;
};
class SavedStateAtStart : public ::testing::TestWithParam<StoreCase> {};

TEST_P(SavedStateAtStart, TheMapShowsWhatCanBeReadAndThePlayerIsTold) {
    const StoreCase c = GetParam();
    const std::string prefix = std::string("faults_store_") + c.name;
    const std::string data = freshFolder(prefix + "_data");
    saved_state::with(data, [](QZUserDefault* saved) {
        saved->setStringForKey("level_finish_state", "3333");
        saved->setBoolForKey("mUnlockStarBoxState", true);
    });
    c.spoil(data);
    const std::string shot = outputPath(prefix + ".png");
    fs::remove(shot);
    const GameRun run =
        runGame({data, writeScript(prefix, "125 screenshot " + shot + "\n"), "", 200, "", prefix + ".log"});
    ASSERT_TRUE(run.exited && run.code == 0) << run.log;
    EXPECT_NE(run.log.find(c.says), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("GameMgr: home screen") != std::string::npos, c.progressShown) << run.log;
    EXPECT_EQ(run.log.find("GameMgr: play screen of level 1") != std::string::npos, !c.progressShown)
        << run.log;
    EXPECT_TRUE(fs::exists(shot));
    if (!c.progressShown) return;
    // Nothing the run did reached the file: it holds the progress as it was.
    fs::remove_all(data + "UserDefault.sqlite-wal");
    fs::remove_all(data + "UserDefault.sqlite-shm");
    saved_state::with(data, [](QZUserDefault* saved) {
        EXPECT_EQ(saved->getStringForKey("level_finish_state", ""), "3333");
        EXPECT_TRUE(saved->getBoolForKey("first_open_game", true)) << "a value of the run was saved";
    });
}

// Root writes through folder permissions: a folder where the store's journal must go stands in for
// a read-only data folder.
void journalCannotBeMade(const std::string& data) {
    fs::create_directory(data + "UserDefault.sqlite-wal");
    fs::create_directory(data + "UserDefault.sqlite-shm");
}
void damaged(const std::string& data) {
    std::ofstream out(data + "UserDefault.sqlite", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 8192; ++i) out.put(static_cast<char>((i * 7919) & 0xFF));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SavedStateAtStart,
    ::testing::Values(StoreCase{"read_only", journalCannotBeMade, "the saved state cannot be written", true},
                      StoreCase{"damaged", damaged, "was set aside; the player is told", false}),
    [](const ::testing::TestParamInfo<StoreCase>& c) { return std::string(c.param.name); });

}  // namespace
