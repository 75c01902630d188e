// Cloud-save speeds: restoring an older per-key save of many properties, from the reply of a
// cloud-save server on loopback to the last setting written.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "CloudServer.h"
#include "data/GameData.h"
#include "data/QZUserDefault.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/UserDefault.h"
#include "sdk/RemoteDataMgr.h"

namespace {

// An older save: "L1".."Ln" level digits and as many challenge digits, the last first.
std::string olderSave(int properties) {
    std::string text = R"({"id":"1001","properties":{"cur_gold_num":55)";
    // For 1000 properties this runs from 500 down to 1 and writes a pair each time, the first
    // being "L500":0 and "C500":2. An odd count rounds down to whole pairs. The leading commas are
    // valid because cur_gold_num already stands before them.
    for (int i = properties / 2; i >= 1; --i) {
        text += ",\"L" + std::to_string(i) + "\":" + std::to_string(i % 4);
        text += ",\"C" + std::to_string(i) + "\":" + std::to_string(i % 3);
    }
    return text + "}}";
}

void BM_RestoreOlderSave(benchmark::State& state) {
    // mkdtemp replaces the six X's in place, so it needs this string's own writable buffer.
    std::string base = std::filesystem::temp_directory_path() / "plombaro-bench-XXXXXX";
    std::string dir = mkdtemp(base.data());
    eng::FileUtils::getInstance()->setWritablePath(dir + "/data/");
    eng::setLogSink([](const std::string&) {});
    CloudServer server;
    int port = server.start(0);
    // The port comes from start(), so the server must be running before the address is set.
    RemoteDataMgr::setServerAddress("http://127.0.0.1:" + std::to_string(port));
    GameData::getInstance(true);
    RemoteDataMgr* mgr = RemoteDataMgr::getInstance(true);
    mgr->setLoginType("GP");
    mgr->setLoginId("bench");
    CloudServer::Fault reply;
    reply.hasBody = true;
    reply.body = olderSave(static_cast<int>(state.range(0)));

    for (auto _ : state) {
        server.setFault(reply);
        int code = -1;
        // The callback writes to a local of this iteration, so the loop below must not end before
        // it has run; -1 marks "no answer yet".
        mgr->syncRemoteToLocal([&code](int c) { code = c; });
        while (code < 0) {
            eng::MainThreadQueue::instance().drain();
            // This pause lies inside the timed loop, so each result can include a poll interval of
            // 200 microseconds or more.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (code != kSyncSuccess) state.SkipWithError("the restore failed");
    }
    // The rate counts the level and challenge digits; the gold entry is left out.
    state.SetItemsProcessed(state.iterations() * state.range(0));

    server.stop();
    eng::HttpClient::destroyInstance();
    RemoteDataMgr::getInstance(true);
    QZUserDefault::destroyInstance();
    eng::UserDefault::destroyInstance();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RestoreOlderSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
