// Level files and the level table: loading, merging, defaults for whatever is missing or damaged,
// the test replacements named by remote configuration, and the editor's save and delete.
#include "DataFixture.h"
#include "data/DataFiles.h"
#include "data/GameData.h"
#include "data/proto/level_info.pb.h"

namespace {

// Builds a level message whose rows alternate as the board does, 11 cells in even rows and 10 in
// odd ones. The values it sets are the ones the tests later expect back, so a change to the cell
// formula, the nyan 4005 or the two next balls breaks assertions further down.
bubble::level_info makeLevel(int id, int rows, int targetType = 0) {
    bubble::level_info info;
    info.set_id(id);
    info.set_targettype(targetType);
    info.set_nyan(4005);
    for (int r = 0; r < rows; ++r) {
        auto* row = info.mutable_map()->add_vec();
        // The cell value cycles with the column: c = 0 gives 1 * 64 + 1 = 65, c = 1 gives 129, c =
        // 2 gives 193, and c = 3 starts again at 65. Row 1 stops after c = 9.
        for (int c = 0; c < (r % 2 ? 10 : 11); ++c) row->add_kind(((c % 3) + 1) * 64 + 1);
    }
    info.mutable_nexts()->add_kind(65);
    info.mutable_nexts()->add_kind(129);
    return info;
}

class LevelFiles : public DataFixture {
protected:
    // Asks for the current manager on every call instead of keeping a pointer, because several
    // tests rebuild it with getInstance(true) and a kept pointer would then refer to the former
    // one.
    static LevelDataMgr* mgr() { return LevelDataMgr::getInstance(false); }
    static LevelConfigMgr* table() { return LevelConfigMgr::getInstance(false); }

    void putLevel(const std::string& relative, const bubble::level_info& info) {
        putResource(relative, info.SerializeAsString());
    }
    static std::string levelPath(int id) {
        char buf[32];
        // Pads the id to five digits, so 5 becomes db/levels/level00005.pb. Even the longest int,
        // with its sign, takes 11 characters and gives 29 plus the terminator, which fits the 32
        // bytes.
        std::snprintf(buf, sizeof buf, "db/levels/level%05d.pb", id);
        return buf;
    }
    void remoteLevelTest(const std::string& value) {
        // Puts a fake in place of the host's remote configuration call. The lambda captures value
        // by copy because it is called long after this method has returned. A test may call this
        // again to make the remote value change in the middle of a run.
        eng::HostBridge::instance().registerMethod(
            "org/zentrix/cpp/utils/UtilsJniHelper", "getRemoteString",
            "(Ljava/lang/String;)Ljava/lang/String;", [value](const eng::ValueVector& args) {
                // Only the key "level_test" gets the value; a request for another setting gets an
                // empty string, so the fake does not leak the level list into other remote
                // settings.
                return eng::Value(args.size() == 1 && args[0].asString() == "level_test" ? value : "");
            });
    }
};

// Rebuilding the manager many times (the configuration chain does) keeps a bounded number of
// the levels it let go, and always the one the player's state is on.
TEST_F(LevelFiles, LevelsLetGoAreBoundedAndThePlayersLevelStaysValid) {
    // This pointer is held across every rebuild below, and the assertions read through it at the
    // end. Handing it to GameData is what marks the level as the one in play.
    LevelData* playing = mgr()->getLevelData(3, false);
    GameData::getInstance(false)->setLevelData(playing);
    for (int rebuild = 0; rebuild < 5; ++rebuild) {
        // Each round loads 50 levels and then drops the manager that made them, so 250 levels are
        // let go in all, while the bound checked afterwards is 9. Keeping every one would be a
        // leak that grows with each rebuild.
        for (int id = 10; id < 60; ++id) mgr()->getLevelData(id, false);
        LevelDataMgr::getInstance(true);
    }
    EXPECT_LE(LevelDataMgr::getRetiredLevelCount(), 9u);
    EXPECT_EQ(playing->id, 3) << "the player's level outlives the managers that made it";
    EXPECT_EQ(GameData::getInstance(false)->getLevelData(), playing);
}

// With no file, getLevelData does not fail but makes a level from built-in values, so callers can
// use the result without a null check. The stages stay empty here, unlike those of a level that
// has a file but no table row.
TEST_F(LevelFiles, MissingFileGivesTheDefaultLevelOnce) {
    LevelData* level = mgr()->getLevelData(7, false);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->id, 7);
    EXPECT_EQ(level->targetType, LEVEL_TARGET_CLEAR);
    EXPECT_EQ(level->bubbles, 30);
    EXPECT_EQ(level->logic, 4);
    EXPECT_EQ(level->nyan, 0);
    EXPECT_TRUE(level->map.empty());
    EXPECT_TRUE(level->nexts.empty());
    EXPECT_TRUE(level->stages.empty());
    // The default level is cached like a loaded one: a second request returns the same object, not
    // an equal copy.
    EXPECT_EQ(mgr()->getLevelData(7, false), level);
    // The second argument selects challenge levels, which are kept apart from normal ones: id 7
    // was just cached as a normal level, yet this request gives another level with its own default
    // target.
    EXPECT_EQ(mgr()->getLevelData(7, true)->targetType, LEVEL_TARGET_COINS);
    // loadFromLocal reports the missing file as null, and existLevelData still says false after
    // the default was made. The fallback therefore belongs to getLevelData, and a cached default
    // does not count as an existing level.
    EXPECT_EQ(mgr()->loadFromLocal(7, false), nullptr);
    EXPECT_FALSE(mgr()->existLevelData(7, false));
}

TEST_F(LevelFiles, FileWithoutATableRowGetsTheBuiltInStages) {
    putLevel(levelPath(5), makeLevel(5, 3));
    LevelData* level = mgr()->getLevelData(5, false);
    EXPECT_TRUE(mgr()->existLevelData(5, false));
    ASSERT_EQ(level->map.size(), 3u);
    EXPECT_EQ(level->map[1].size(), 10u);
    // Row 0, column 1 of makeLevel is (1 + 1) * 64 + 1 = 129.
    EXPECT_EQ(level->map[0][1], 129);
    EXPECT_EQ(level->nexts, (std::vector<int>{65, 129}));
    EXPECT_EQ(level->nyan, 4005);
    EXPECT_EQ(level->bubbles, 30);
    EXPECT_EQ(level->logic, 4);
    ASSERT_EQ(level->stages.size(), 4u);
    // Each line is score, reward and num of one stage. The first stage starts at score 0, and the
    // last score, 150000, is the same built-in score3 that a table row without that member gets.
    int expected[4][3] = {{0, 1, 0}, {1000, 1, 10}, {5000, 1, 10}, {150000, 1, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(level->stages[i].score, expected[i][0]);
        EXPECT_EQ(level->stages[i].reward, expected[i][1]);
        EXPECT_EQ(level->stages[i].num, expected[i][2]);
    }
}

TEST_F(LevelFiles, TableRowIsMergedIntoANormalLevelOnly) {
    // The table is filled before the level is first requested, since the level is cached from then
    // on. The row has no score0: the first stage takes only reward0 and num0, and stage i after it
    // takes score i, reward i and num i, so stage 3 becomes 300, 1, 50.
    table()->initWithData(R"([{"id":2,"bg":"bg_3","course":"anim04_Energy","bubbles":22,"logic":2,
        "score1":100,"score2":200,"score3":300,"reward0":1,"num0":5,"reward1":101,"num1":1,
        "reward2":102,"num2":2,"reward3":1,"num3":50}])");
    putLevel(levelPath(2), makeLevel(2, 1));
    // The challenge file has the same id 2 as the table row and the normal level, but two rows and
    // target 3, so a mix-up of the two kinds shows in the map size as well as in the target.
    putResource("db/challenge/level00002.pb", makeLevel(2, 2, 3).SerializeAsString());
    LevelData* level = mgr()->getLevelData(2, false);
    EXPECT_EQ(level->bg, "bg_3");
    EXPECT_EQ(level->course, "anim04_Energy");
    EXPECT_EQ(level->bubbles, 22);
    EXPECT_EQ(level->logic, 2);
    ASSERT_EQ(level->stages.size(), 4u);
    EXPECT_EQ(level->stages[0].num, 5);
    EXPECT_EQ(level->stages[1].reward, 101);
    EXPECT_EQ(level->stages[3].score, 300);
    EXPECT_EQ(level->stages[3].num, 50);

    // Although the table has a row for id 2, the challenge level keeps the built-in 30 shots, an
    // empty bg and no stages. Table rows describe normal levels, and matching on the id alone
    // would give the challenge a foreign background and rewards.
    LevelData* challenge = mgr()->getLevelData(2, true);
    EXPECT_EQ(challenge->targetType, 3);
    EXPECT_EQ(challenge->map.size(), 2u);
    EXPECT_EQ(challenge->bg, "");
    EXPECT_EQ(challenge->bubbles, 30);
    EXPECT_TRUE(challenge->stages.empty());
}

// A table member that is missing or of the wrong type keeps the row's built-in value.
struct RowCase {
    const char* name;
    const char* json;
    // The values expected after parsing. For a member the JSON omits, this is the built-in one: 30
    // shots, logic 4, score3 150000, num1 10.
    int bubbles, logic, score3, num1;
    const char* bg;
};

class LevelTableRows : public LevelFiles, public ::testing::WithParamInterface<RowCase> {};

TEST_P(LevelTableRows, MissingOrMistypedMembersKeepTheirDefaults) {
    const auto& c = GetParam();
    // The case holds a single row, and the table accepts only an array of rows, so the brackets
    // are added here.
    table()->initWithData(std::string("[") + c.json + "]");
    const LevelConfig* row = table()->getLevelConfig(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->bubbles, c.bubbles);
    EXPECT_EQ(row->logic, c.logic);
    EXPECT_EQ(row->score3, c.score3);
    EXPECT_EQ(row->num1, c.num1);
    EXPECT_EQ(row->bg, c.bg);
}

// AllGiven has num1 as 0 to show that a given zero is kept and not taken for a missing member. In
// TooLarge, 4294967296 is 2 to the 32nd, which would become 0 if merely cut to 32 bits; the row
// keeps 30 instead. A bad member affects only itself: FractionalShots still takes its logic of 1.
INSTANTIATE_TEST_SUITE_P(
    Members, LevelTableRows,
    ::testing::Values(
        RowCase{"OnlyId", R"({"id":1})", 30, 4, 150000, 10, ""},
        RowCase{"AllGiven", R"({"id":1,"bubbles":25,"logic":2,"score3":9,"num1":0,"bg":"b"})", 25, 2, 9, 0,
                "b"},
        RowCase{"FractionalShots", R"({"id":1,"bubbles":30.5,"logic":1})", 30, 1, 150000, 10, ""},
        RowCase{"TextShots", R"({"id":1,"bubbles":"20","bg":7})", 30, 4, 150000, 10, ""},
        RowCase{"TooLarge", R"({"id":1,"bubbles":4294967296,"logic":null})", 30, 4, 150000, 10, ""}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(LevelFiles, TableShapesAndCourses) {
    // Valid JSON that is an object instead of an array gives no rows, just as text that is not
    // JSON does. Neither one is an error the caller has to handle.
    table()->initWithData(R"({"id":1})");
    EXPECT_EQ(table()->getMaxLevel(), 0);
    table()->initWithData("not json");
    EXPECT_EQ(table()->getMaxLevel(), 0);

    // The 5 and the "x" are not objects and are skipped without ending the load: the rows after
    // them still count. That leaves ids 1, 2 and 10 to 16, which are nine rows. Loading the table
    // also tells GameData at which level each course unlocks its prop.
    table()->initWithData(R"([{"id":1},5,"x",{"id":2,"course":"anim25_Propblast"},
        {"id":10,"course":"anim25_Propblast"},{"id":11,"course":"anim04_Energy"},
        {"id":12,"course":"anim27_Proplightning"},{"id":13,"course":"anim26_Propcolour"},
        {"id":14,"course":"anim28_Proplaser"},{"id":15,"course":"xxxxxxx"},{"id":16,"course":"xxxxxxxx"}])");
    EXPECT_EQ(table()->getMaxLevel(), 9);  // rows, not the largest id
    // Id 3 lies below the row count of 9 but has no row, so a caller that loops up to getMaxLevel
    // must expect null here.
    EXPECT_EQ(table()->getLevelConfig(3), nullptr);
    GameData* d = GameData::getInstance(false);
    // Ids 2 and 10 name the same course, and 10 is kept because rows are applied in the order of
    // the table.
    EXPECT_EQ(d->getPropBombUnlockLv(), 10);  // the later row wins
    EXPECT_EQ(d->getEnergyNeedLevelId(), 11);
    EXPECT_EQ(d->getPropLightUnlockLv(), 12);
    EXPECT_EQ(d->getPropClearUnlockLv(), 13);
    EXPECT_EQ(d->getPropLaserUnlockLv(), 14);
    EXPECT_EQ(d->getPropEnergyUnlockLv(), 15);
    EXPECT_EQ(d->getPropSlotUnlockLv(), 16);
    // Only the energy level is saved.
    EXPECT_EQ(writes("energy_need_level_id"), 1);
    EXPECT_EQ(writes("TAG_SAVE_PROP_SOLT_LV"), 0);
}

TEST_F(LevelFiles, InitReadsTheTableFileAndMissingFileGivesNoRows) {
    bool called = false;
    // The callback has already run when init returns, and it runs even though there is no table
    // file. Code that waits for it is therefore not left hanging by missing data.
    table()->init([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(table()->getMaxLevel(), 0);
    EXPECT_NE(log_.find("db/levelData.json"), std::string::npos);

    putResource("db/levelData.json", R"([{"id":1},{"id":2},{"id":10}])");
    putResource("db/StarBonus.json", "[]");
    // The files must be in place before this call. Initialising the level manager loads the level
    // table too, which is why the count is read from the other singleton afterwards.
    LevelDataMgr::getInstance(true)->init();
    // Three rows, although the largest id is 10.
    EXPECT_EQ(table()->getMaxLevel(), 3);
}

TEST_F(LevelFiles, RemoteTestLevelsReplaceOnlyLevelsThatHaveBothFiles) {
    putLevel(levelPath(12), makeLevel(12, 1));
    putLevel("db/level_test/level00012.pb", makeLevel(12, 4));
    putLevel("db/level_test/level00015.pb", makeLevel(15, 4));  // no normal file
    putLevel(levelPath(13), makeLevel(13, 2));                  // no test file
    // The list covers each combination: 12 has both files, 15 only a test file, 13 only a normal
    // one, and "abc" is no number.
    remoteLevelTest("12,15,13,abc");

    // The two files of level 12 differ in size, one row in the normal file and four in the test
    // file, so the map size tells which one was read.
    EXPECT_EQ(mgr()->getLevelData(12, false)->map.size(), 4u);
    // A test file alone is not enough. Level 15 has no normal file, so it plays as the default
    // level with an empty map.
    EXPECT_TRUE(mgr()->getLevelData(15, false)->map.empty());
    EXPECT_EQ(mgr()->getLevelData(13, false)->map.size(), 2u);
    EXPECT_EQ(mgr()->getLevelPath(12, false), "db/level_test/level00012.pb");
    EXPECT_EQ(mgr()->getLevelPath(15, false), "db/levels/level00015.pb");
    // The second argument asks for the full path, which is the relative one with the resource root
    // put in front.
    EXPECT_EQ(mgr()->getLevelPath(13, true),
              eng::FileUtils::getInstance()->getDefaultResourceRootPath() + "db/levels/level00013.pb");
    // Read on every request, kept once each.
    for (int i = 0; i < 5; ++i) mgr()->getLevelData(12, false);
    // The ids keep the order in which they were named, and the entry that is no number is kept as
    // 0. The repeated requests above add nothing, so the list does not grow with every level
    // loaded.
    EXPECT_EQ(mgr()->getLevelTestIds(), (std::vector<int>{12, 15, 13, 0}));
    // A remote value that changes during the run adds the ids it newly names.
    putLevel(levelPath(14), makeLevel(14, 1));
    putLevel("db/level_test/level00014.pb", makeLevel(14, 3));
    // Level 14 has not been requested before, so no cached copy stands in the way of its test
    // file.
    remoteLevelTest("14,12");
    EXPECT_EQ(mgr()->getLevelData(14, false)->map.size(), 3u);
    // Only 14 is appended, as 12 is already known. Ids 15 and 13 stay although the new value no
    // longer names them: the list grows during a run and does not shrink.
    EXPECT_EQ(mgr()->getLevelTestIds(), (std::vector<int>{12, 15, 13, 0, 14}));
}

TEST_F(LevelFiles, NegativeIdsHaveNoPath) {
    // A negative id gives an empty path even when the full path is asked for, not the bare root
    // folder, so a caller can test the result for emptiness.
    EXPECT_EQ(mgr()->getLevelPath(-1, true), "");
    EXPECT_EQ(mgr()->getChallengePath(-1, true), "");
    EXPECT_EQ(mgr()->getChallengePath(3, false), "db/challenge/level00003.pb");
}

// A damaged or hostile level file is refused whole and the level plays as the default.
struct BadFileCase {
    const char* name;
    // A function instead of a string, so the bytes are built when the case runs and not when the
    // cases are registered.
    std::function<std::string()> bytes;
};

class LevelFileRejects : public LevelFiles, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(LevelFileRejects, GivesTheDefaultLevelAndSaysWhy) {
    putResource(levelPath(9), GetParam().bytes());
    LevelData* level = mgr()->getLevelData(9, false);
    EXPECT_TRUE(level->map.empty());
    EXPECT_TRUE(level->nexts.empty());
    EXPECT_EQ(level->bubbles, 30);
    // The log must name the file: the level silently turns into a default one, and this line is
    // the only sign the player's board shows of the cause.
    EXPECT_NE(log_.find("level00009.pb"), std::string::npos) << log_;
}

// In WrongWireType, 0x15 is the protobuf tag for field 2 with wire type 5, followed by its four
// bytes. Protobuf itself would accept this and set the field aside as unknown, so refusing it
// takes a check beyond parsing. TooManyRows and TooLarge each go just one past their limit.
INSTANTIATE_TEST_SUITE_P(
    Files, LevelFileRejects,
    ::testing::Values(
        BadFileCase{"Truncated",
                    [] {
                        std::string b = makeLevel(9, 6).SerializeAsString();
                        return b.substr(0, b.size() - 5);
                    }},
        BadFileCase{"Garbage", [] { return std::string("\xff\xff\xff\xff\xff\x01garbage", 12); }},
        BadFileCase{"WrongWireType", [] { return std::string("\x15\x01\x02\x03\x04", 5); }},
        BadFileCase{"TooManyRows",
                    [] { return makeLevel(9, LevelDataMgr::kMaxRows + 1).SerializeAsString(); }},
        BadFileCase{"RowTooLong",
                    [] {
                        auto level = makeLevel(9, 2);
                        // Row 1 starts with 10 cells. One more would make 11, the length of an
                        // even row, so two are added to reach 12, which is too long for either
                        // kind of row.
                        level.mutable_map()->mutable_vec(1)->add_kind(65);
                        level.mutable_map()->mutable_vec(1)->add_kind(65);
                        return level.SerializeAsString();
                    }},
        BadFileCase{"TooLarge", [] { return std::string(LevelDataMgr::kMaxFileBytes + 1, '\0'); }}),
    [](const auto& c) { return std::string(c.param.name); });

// An edited level file (in the data folder) that cannot be read does not hide the shipped level:
// the game plays the shipped one and the log says which file and why.
TEST_F(LevelFiles, ADamagedEditedFileLeavesTheShippedLevel) {
    putLevel(levelPath(6), makeLevel(6, 3));
    // The editor's copy has the same relative path as the shipped file, under the writable folder
    // instead of the resources.
    const std::string saved = eng::FileUtils::getInstance()->getWritablePath() + levelPath(6);
    ASSERT_TRUE(eng::FileUtils::getInstance()->writeDataToFile(eng::Data("\xff\x01junk", 6), saved));
    // This asks only whether the file is there, not whether it can be read, so it is true for the
    // damaged copy. savedFileProblem is the call that tells the two apart.
    EXPECT_TRUE(mgr()->existSavedLevelData(6, false));
    EXPECT_TRUE(mgr()->existShippedLevelData(6, false));
    std::string path;
    EXPECT_EQ(mgr()->savedFileProblem(6, false, &path), "it is not a level file (cut short or damaged)");
    // The path handed back is the relative one, without the writable folder.
    EXPECT_EQ(path, levelPath(6));
    EXPECT_EQ(mgr()->getLevelData(6, false)->map.size(), 3u);
    EXPECT_NE(log_.find("level00006.pb in the data folder cannot be read"), std::string::npos) << log_;
    EXPECT_NE(log_.find("the shipped level is used"), std::string::npos) << log_;
    // A sound edited file is read before the shipped one, and has no problem.
    mgr()->setLevelData(6, {{65}}, {}, 0, -1001, false);
    EXPECT_EQ(mgr()->savedFileProblem(6, false), "");
    // The rebuild makes the level be read from the files again. One row instead of three shows
    // that the edited copy was used.
    EXPECT_EQ(LevelDataMgr::getInstance(true)->getLevelData(6, false)->map.size(), 1u);
}

TEST_F(LevelFiles, FullBoardIsAccepted) {
    // The limit itself, 300 rows, is still allowed; TooManyRows above covers 301.
    putLevel(levelPath(4), makeLevel(4, LevelDataMgr::kMaxRows));
    EXPECT_EQ(mgr()->getLevelData(4, false)->map.size(), 300u);
}

TEST_F(LevelFiles, EditorSavesIntoTheDataFolderAndWritesOnlyTheLevelFields) {
    putLevel(levelPath(3), makeLevel(3, 2));
    table()->initWithData(R"([{"id":3,"bubbles":21,"bg":"x"}])");
    // The arguments after the id are the map, the next balls, the target, nyan and whether it is a
    // challenge level. The rows are 3 and 1 cells long on purpose: the saved file must hold them
    // as given, not filled up to 11 and 10.
    mgr()->setLevelData(3, {{65, 0, 129}, {193}}, {65}, LEVEL_TARGET_NYAN, -1001, false);

    std::string saved = eng::FileUtils::getInstance()->getWritablePath() + "db/levels/level00003.pb";
    bubble::level_info back;
    ASSERT_TRUE(back.ParseFromString(eng::FileUtils::getInstance()->getDataFromFile(saved).asString()));
    EXPECT_EQ(back.id(), 3);
    EXPECT_EQ(back.targettype(), 2);
    EXPECT_EQ(back.nyan(), -1001);
    ASSERT_EQ(back.map().vec_size(), 2);
    EXPECT_EQ(back.map().vec(0).kind_size(), 3);
    EXPECT_EQ(back.nexts().kind_size(), 1);
    // The table gives this level 21 shots and a background. Neither belongs in the level file, so
    // nothing outside the declared level fields may turn up in it.
    EXPECT_TRUE(back.GetReflection()->GetUnknownFields(back).empty());
    // The shipped file is untouched.
    auto shipped = eng::FileUtils::getInstance()->getDataFromFile(resourceFilePath(levelPath(3))).asString();
    EXPECT_EQ(shipped, makeLevel(3, 2).SerializeAsString());

    // The next run reads the editor's copy, merged with the table as before.
    LevelDataMgr::getInstance(true);
    // The table is a separate singleton and survives the rebuild, so the 21 shots come from it
    // while the map comes from the saved file.
    LevelData* level = mgr()->getLevelData(3, false);
    EXPECT_EQ(level->map, (std::vector<std::vector<int>>{{65, 0, 129}, {193}}));
    EXPECT_EQ(level->bubbles, 21);
    EXPECT_EQ(level->bg, "x");
}

TEST_F(LevelFiles, DeletingALevelKeepsHandedOutPointersValid) {
    mgr()->setLevelData(8, {{65}}, {}, 0, 0, false);
    // Taken before the delete and handed to GameData, so that a pointer to the deleted level is
    // still in use afterwards.
    LevelData* played = mgr()->getLevelData(8, false);
    GameData::getInstance(false)->setLevelData(played);
    EXPECT_TRUE(mgr()->existLevelData(8, false));

    mgr()->setLevelData(8, {}, {}, 0, 0, false);  // both empty: the file goes
    EXPECT_FALSE(mgr()->existLevelData(8, false));
    // With the file gone, a new request gives a default level, not the cached one with its single
    // row.
    LevelData* fresh = mgr()->getLevelData(8, false);
    EXPECT_TRUE(fresh->map.empty());
    // The old object is no longer cached, but whoever still holds it reads sound memory.
    EXPECT_EQ(GameData::getInstance(false)->getLevelData()->id, 8);

    LevelDataMgr::getInstance(true);  // a rebuild drops the caches, not the levels
    EXPECT_EQ(fresh->id, 8);
}

TEST_F(LevelFiles, ChallengeLevelOfADay) {
    putResource("db/ChallengeConfig.json",
                R"([{"date":20260314,"id":4,"bg":"snow","logic":3,"bubbles":18},{"date":20260315,"id":5}])");
    putResource("db/challenge/level00004.pb", makeLevel(4, 3, 3).SerializeAsString());
    // The configuration is read after its file is in place, and init takes a null callback.
    ChallengeConfigMgr::getInstance(true)->init(nullptr);

    // A day without an entry gives null, unlike a missing level file, which gives a default level.
    // Callers must check for it.
    EXPECT_EQ(mgr()->getLevelDataByDate(20260316), nullptr);
    LevelData* level = mgr()->getLevelDataByDate(20260314);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->map.size(), 3u);
    EXPECT_EQ(level->bg, "snow");
    EXPECT_EQ(level->bubbles, 18);
    EXPECT_EQ(level->logic, 3);
    // The day's background, logic and shots are written into the cached challenge level itself, so
    // asking for level 4 by its id afterwards shows them too.
    EXPECT_EQ(mgr()->getLevelData(4, true), level);  // the cached level keeps the values

    // The entry for this day names level 5, which has no file. The day exists, so the result is a
    // default challenge level with target 3 and not null.
    LevelData* noFile = mgr()->getLevelDataByDate(20260315);
    ASSERT_NE(noFile, nullptr);
    EXPECT_TRUE(noFile->map.empty());
    EXPECT_EQ(noFile->targetType, 3);
}

TEST_F(LevelFiles, EditorCountAndUsingLevel) {
    // The count is not written to the store under level_count, and choosing level 1 first writes
    // nothing either; only the change to level 4 causes a write.
    mgr()->setLevelCount(12);
    EXPECT_EQ(writes("level_count"), 0);
    mgr()->setUsingLevelId(1);
    EXPECT_EQ(writes("using_level_id"), 0);
    mgr()->setUsingLevelId(4);
    EXPECT_EQ(writes("using_level_id"), 1);
}

}  // namespace
