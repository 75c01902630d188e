#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FaultsFixture.h"
#include "data/QZUserDefault.h"
#include "tests/support/SavedState.h"

// A returning player's road (map, level-start dialog, level 2, win dialog and claim, map) with one
// file of the asset tree, or the player's edited level, missing or cut in half. The game never
// crashes, never leaves a level that cannot end or a dialog without a way on, tells the player, and
// keeps the saved state whole.
namespace {

using namespace faults;
namespace fs = std::filesystem;

enum class Damage { Missing, Truncated };

struct AssetCase {
    const char* name;
    const char* file;  // relative to the asset tree, or to the data folder when `edited`
    Damage damage;
    bool edited;
    bool levelWon;         // the road still wins level 2
    const char* says;      // a line the log must hold
    bool playsOn = false;  // the map's next-level offer starts level 3 at once, which the run ends in
};
class DamagedAsset : public ::testing::TestWithParam<AssetCase> {};

void damage(const std::string& path, Damage how, const std::string& original) {
    std::string bytes = readFile(original);
    fs::remove(path);
    if (how == Damage::Truncated) std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Design points (720 x 1280, y up): the bottom bar's next level, the level-start dialog's Play, the
// win dialog's Claim. F3 is the developer's pass.
constexpr const char* kRoad = "200 tap 400 85\n+90 tap 285 368\n+240 key F3\n+750 tap 225 414\n";
constexpr int kRoadFrames = 1800;

TEST_P(DamagedAsset, TheRoadGoesOnAndTheStoreStaysWhole) {
    const AssetCase c = GetParam();
    const std::string prefix = std::string("faults_asset_") + c.name;
    const std::string data = freshFolder(prefix + "_data");
    saved_state::with(data, [](QZUserDefault* saved) {
        saved->setStringForKey("level_finish_state", "3");
        saved->setIntegerForKey("cur_gold_num", 100);
    });
    std::string assets;
    if (c.edited) {
        fs::create_directories(fs::path(data + c.file).parent_path());
        damage(data + c.file, c.damage, std::string(PLOMBARO_ASSET_ROOT) + "/" + c.file);
    } else {
        assets = mirrorAssets(prefix + "_assets");
        damage(assets + c.file, c.damage, std::string(PLOMBARO_ASSET_ROOT) + "/" + c.file);
    }
    const GameRun run = runGame({data, writeScript(prefix, kRoad), assets, kRoadFrames, "", prefix + ".log"});
    ASSERT_TRUE(run.exited) << "ended by signal " << run.code << "\n" << run.log;
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_NE(run.log.find(c.says), std::string::npos) << run.log;
    // Every level that started ended (but the one the run may end in), and the run is back on the map.
    const int started = count(run.log, "GameMgr: play screen of level");
    EXPECT_EQ(count(run.log, "GameMgr: NormalGameOverDialog opened"), started - (c.playsOn ? 1 : 0))
        << run.log;
    const size_t home = run.log.rfind("GameMgr: home screen at frame");
    ASSERT_NE(home, std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("GameMgr: play screen", home) != std::string::npos, c.playsOn) << run.log;
    // The store was neither moved aside nor rolled back; the win, when there was one, was paid.
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    saved_state::with(data, [&](QZUserDefault* saved) {
        const std::string stars = saved->getStringForKey("level_finish_state", "");
        const int coins = saved->getIntegerForKey("cur_gold_num", 0);
        EXPECT_EQ(saved->getIntegerForKey("SAVE_WAIT_OVER_EARN_GOLD", 0), 0);
        if (c.levelWon) {
            EXPECT_EQ(stars.substr(0, 2), "33");
            EXPECT_GT(coins, 100);
        } else {
            EXPECT_EQ(stars, "3");
            EXPECT_EQ(coins, 100);
        }
    });
}

constexpr const char* kLevelStart = "720p/res/dialog/nextlevel/ui/NextLevelDialog.csb";
constexpr const char* kWin = "720p/res/game/ui/Animation/anim14_FlyGold.csb";
constexpr const char* kClaimBar = "720p/res/common/ui/getx.csb";
constexpr const char* kLevelTable = "db/levelData.json";
constexpr const char* kLevel2 = "db/levels/level00002.pb";

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedAsset,
    ::testing::Values(
        AssetCase{"level_start_missing", kLevelStart, Damage::Missing, false, true,
                  "NextLevelDialog has no layout", true},
        AssetCase{"level_start_cut", kLevelStart, Damage::Truncated, false, true,
                  "NextLevelDialog has no layout", true},
        AssetCase{"win_missing", kWin, Damage::Missing, false, true, "NormalGameOverDialog has no layout"},
        AssetCase{"win_cut", kWin, Damage::Truncated, false, true, "NormalGameOverDialog has no layout"},
        AssetCase{"claim_bar_missing", kClaimBar, Damage::Missing, false, true, "getx.csb"},
        AssetCase{"claim_bar_cut", kClaimBar, Damage::Truncated, false, true, "getx.csb"},
        AssetCase{"level_table_missing", kLevelTable, Damage::Missing, false, false, "cannot be built"},
        AssetCase{"level_table_cut", kLevelTable, Damage::Truncated, false, false, "cannot be built"},
        AssetCase{"level_missing", kLevel2, Damage::Missing, false, false, "level 2 cannot be built"},
        AssetCase{"level_cut", kLevel2, Damage::Truncated, false, false, "level 2 cannot be built"},
        AssetCase{"edited_level_cut", kLevel2, Damage::Truncated, true, true, "the shipped level is used"},
        AssetCase{"edited_level_empty", kLevel2, Damage::Missing, true, true, "play screen of level 2"}),
    [](const ::testing::TestParamInfo<AssetCase>& c) { return std::string(c.param.name); });

}  // namespace
