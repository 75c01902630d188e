// Host bridge speeds on the game thread: one analytics event through the bridge to the desktop's
// JSON-line log, one remote-configuration read, and one ad result through the host-callback queue.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "host/services/DesktopServices.h"
#include "sdk/JavaCallFuncMgr.h"
#include "sdk/UtilsDelegate.h"

namespace {

// Sets up the desktop services for one benchmark and takes them down when it leaves scope, so each
// case that declares one starts with a new folder.
struct BenchHost {
    BenchHost() {
        std::string base = std::filesystem::temp_directory_path() / "plombaro-host-bench-XXXXXX";
        dir = mkdtemp(base.data());
        // Silenced before the services are installed, so that log lines from their setup are
        // dropped too.
        eng::setLogSink([](const std::string&) {});
        host::installDesktopServices(host::HostConfig(), dir);
    }
    ~BenchHost() {
        // The services go before the folder they were given is deleted.
        host::uninstallDesktopServices();
        eng::setLogSink(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

void BM_AnalyticsEventToLog(benchmark::State& state) {
    BenchHost bench;
    UtilsDelegate* utils = UtilsDelegate::getInstance();
    for (auto _ : state) {
        // After the event name come four key and value pairs, mixing integers and strings, so the
        // cost of converting both kinds is measured.
        utils->logEventNameIISS("ad_video_show", "count", 12, "now_level", 35, "qz_ad_platform", "undefined",
                                "attribution", "5balls");
    }
}
BENCHMARK(BM_AnalyticsEventToLog);

void BM_RemoteIntegerRead(benchmark::State& state) {
    BenchHost bench;
    UtilsDelegate* utils = UtilsDelegate::getInstance();
    for (auto _ : state) benchmark::DoNotOptimize(utils->getRemoteInteger("AD_interval"));
}
BENCHMARK(BM_RemoteIntegerRead);

void BM_ForegroundResultThroughTheQueue(benchmark::State& state) {
    JavaCallFuncMgr* queue = JavaCallFuncMgr::getInstance();
    int ran = 0;
    // This case makes no BenchHost: the pushed task only raises a local counter, which keeps the
    // work outside the queue close to nothing. The task holds that counter by reference, so it
    // must not run after this function returns.
    for (auto _ : state) queue->pushOprate([&ran] { ++ran; });
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_ForegroundResultThroughTheQueue);

}  // namespace

BENCHMARK_MAIN();
