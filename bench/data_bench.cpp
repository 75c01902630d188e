// Game data speeds: building and restoring the save archive of a 500-key store, loading a
// 300-row level file, and level requests under a remote "level_test" list of 100,000 ids.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/LevelDataMgr.h"
#include "data/QZUserDefault.h"
#include "data/proto/level_info.pb.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/UserDefault.h"

namespace {

// A data folder and resource root of its own, and a quiet log.
struct BenchFolder {
    BenchFolder() {
        std::string base = std::filesystem::temp_directory_path() / "plombaro-bench-XXXXXX";
        dir = mkdtemp(base.data());
        eng::FileUtils::getInstance()->setWritablePath(dir + "/data/");
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(dir + "/res/");
        eng::setLogSink([](const std::string&) {});
    }
    ~BenchFolder() {
        QZUserDefault::destroyInstance();
        eng::UserDefault::destroyInstance();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

// 500 keys spread over the types the game stores: mostly ints, then bools, strings and floats.
void fillStore(QZUserDefault* store, int variant = 0) {
    for (int i = 0; i < 500; ++i) {
        std::string key = "bench_key_" + std::to_string(i);
        switch (i % 10) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
                store->setIntegerForKey(key.c_str(), i * 37 + variant);
                break;
            case 6:
            case 7:
                store->setBoolForKey(key.c_str(), (i % 4 == 0) != (variant != 0));
                break;
            case 8:
                store->setStringForKey(key.c_str(), "value of " + key + (variant ? "'" : ""));
                break;
            default:
                store->setFloatForKey(key.c_str(), i * 0.5f + static_cast<float>(variant));
                break;
        }
    }
}

void BM_BuildArchive500Keys(benchmark::State& state) {
    BenchFolder folder;
    QZUserDefault* store = QZUserDefault::getInstance();
    fillStore(store);
    size_t length = 0;
    for (auto _ : state) {
        std::string archive = store->getChangedBase64String();
        length = archive.size();
        benchmark::DoNotOptimize(archive);
    }
    state.counters["archive_chars"] = static_cast<double>(length);
}
BENCHMARK(BM_BuildArchive500Keys)->Unit(benchmark::kMicrosecond);

// A restore writes each key once to the engine store, all in one commit. Two archives that
// differ in every value take turns, so every restore really writes its 500 keys. The figure to
// hold: at most 1 ms.
void BM_RestoreArchive500Keys(benchmark::State& state) {
    BenchFolder folder;
    QZUserDefault* store = QZUserDefault::getInstance();
    fillStore(store, 0);
    const std::string first = store->getChangedBase64String();
    fillStore(store, 1);
    const std::string second = store->getChangedBase64String();
    bool turn = false;
    for (auto _ : state) {
        bool ok = store->loadConfigByBase64String(turn ? first : second);
        turn = !turn;
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_RestoreArchive500Keys)->Unit(benchmark::kMicrosecond);

// The usual restore: the cloud copy is what the store already holds (a second device, a reinstall
// that restores what it just uploaded). The store writes none of the unchanged values again.
void BM_RestoreUnchangedArchive500Keys(benchmark::State& state) {
    BenchFolder folder;
    QZUserDefault* store = QZUserDefault::getInstance();
    fillStore(store, 0);
    const std::string same = store->getChangedBase64String();
    for (auto _ : state) {
        bool ok = store->loadConfigByBase64String(same);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_RestoreUnchangedArchive500Keys)->Unit(benchmark::kMicrosecond);

// Ten settings changed together (as at a level's end): one batch, one commit.
void BM_TenSettingsInOneBatch(benchmark::State& state) {
    BenchFolder folder;
    QZUserDefault* store = QZUserDefault::getInstance();
    int round = 0;
    for (auto _ : state) {
        eng::UserDefault::Batch batch;
        ++round;
        for (int i = 0; i < 10; ++i)
            store->setIntegerForKey(("level_end_" + std::to_string(i)).c_str(), round + i);
    }
}
BENCHMARK(BM_TenSettingsInOneBatch)->Unit(benchmark::kMicrosecond);

std::string levelBytes(int rows) {
    bubble::level_info info;
    info.set_id(1);
    for (int r = 0; r < rows; ++r) {
        auto* row = info.mutable_map()->add_vec();
        for (int c = 0; c < (r % 2 ? 10 : 11); ++c) row->add_kind(((r + c) % 7 + 1) * 64 + 1);
    }
    for (int i = 0; i < 20; ++i) info.mutable_nexts()->add_kind(65);
    return info.SerializeAsString();
}

void BM_ParseLevel300Rows(benchmark::State& state) {
    BenchFolder folder;
    std::string bytes = levelBytes(300);
    for (auto _ : state) {
        auto level = LevelDataMgr::getLevelDataFromPB(bytes);
        benchmark::DoNotOptimize(level);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseLevel300Rows)->Unit(benchmark::kMicrosecond);

// From the file on disk: existence checks, the read, the parse and the table merge.
void BM_LoadLevelFile300Rows(benchmark::State& state) {
    BenchFolder folder;
    std::filesystem::create_directories(folder.dir + "/res/db/levels");
    std::string bytes = levelBytes(300);
    eng::FileUtils::getInstance()->writeStringToFile(bytes, folder.dir + "/res/db/levels/level00001.pb");
    LevelDataMgr* mgr = LevelDataMgr::getInstance(true);
    for (auto _ : state) {
        auto level = mgr->loadFromLocal(1, false);
        benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(BM_LoadLevelFile300Rows)->Unit(benchmark::kMicrosecond);

// 300 requests of a cached level (the play screen asks for its level every frame) while the remote
// "level_test" value names 100,000 levels.
void BM_300LevelRequestsWith100kTestIds(benchmark::State& state) {
    BenchFolder folder;
    std::string list;
    for (int id = 1; id <= 100000; ++id) list += std::to_string(id % 99999 + 1) + ",";
    eng::HostBridge::instance().registerMethod(
        "org/zentrix/cpp/utils/UtilsJniHelper", "getRemoteString", "(Ljava/lang/String;)Ljava/lang/String;",
        [list](const eng::ValueVector& args) {
            return eng::Value(args.size() == 1 && args[0].asString() == "level_test" ? list : "");
        });
    LevelDataMgr* mgr = LevelDataMgr::getInstance(true);
    for (auto _ : state) {
        for (int frame = 0; frame < 300; ++frame) benchmark::DoNotOptimize(mgr->getLevelData(1, false));
    }
    state.counters["test_ids"] = static_cast<double>(mgr->getLevelTestIds().size());
    eng::HostBridge::instance().unregisterMethod("org/zentrix/cpp/utils/UtilsJniHelper", "getRemoteString",
                                                 "(Ljava/lang/String;)Ljava/lang/String;");
}
BENCHMARK(BM_300LevelRequestsWith100kTestIds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
