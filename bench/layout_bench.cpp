// How long the layout loader takes to build a 200-node layout (and its timeline) from bytes: every
// ball, effect and dialog item of the game is built this way, often many per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Data.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"

namespace {

// 20 panels of 9 parts each under a root: 200 nodes with names, tags, geometry and colours, and a
// timeline with a track on every panel.
std::string twoHundredNodes() {
    std::string panels, tracks;
    for (int p = 0; p < 20; ++p) {
        std::string parts;
        for (int c = 0; c < 9; ++c) {
            parts += std::string(c ? "," : "") + R"({"kind": ")" + (c % 3 ? "Sprite" : "Node") +
                     R"(", "name": "part)" + std::to_string(c) + R"(", "tag": )" +
                     std::to_string(p * 10 + c) + R"(, "pos": [)" + std::to_string(c * 12) + ", " +
                     std::to_string(-c * 7) +
                     R"(], "scale": 0.9, "rotation": 15, "opacity": 200, "color": "#ffcc80"})";
        }
        panels += std::string(p ? "," : "") + R"({"kind": "Node", "name": "panel)" + std::to_string(p) +
                  R"(", "pos": [0, )" + std::to_string(p * 40) +
                  R"(], "anchor": [0.5, 0.5], "size": [300, 40], "children": [)" + parts + "]}";
        tracks += std::string(p ? "," : "") + R"({"node": "panel)" + std::to_string(p) +
                  R"(", "property": "position", "keys": [{"frame": 0, "value": [0, 0], "ease": "sineOut"},
                  {"frame": 30, "value": [10, 20]}]})";
    }
    return R"({"format": "plombaro-layout", "version": 1, "root": {"kind": "Node", "name": "bench", "children": [)" +
           panels +
           R"(]}, "timeline": {"fps": 60, "duration": 60, "animations": [{"name": "in", "start": 0, "end": 30}],
           "tracks": [)" +
           tracks + R"(], "events": [{"frame": 30, "text": "finish"}]}})";
}

void BM_LayoutTree200Nodes(benchmark::State& state) {
    std::string text = twoHundredNodes();
    eng::Data bytes(text.data(), text.size());
    for (auto _ : state) {
        eng::Node* root = eng::LayoutLoader::createNode(bytes, "bench.csb");
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        eng::AutoreleasePool::current().clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_LayoutTree200Nodes)->Unit(benchmark::kMicrosecond);

void BM_LayoutTimeline20Tracks(benchmark::State& state) {
    std::string text = twoHundredNodes();
    eng::Data bytes(text.data(), text.size());
    for (auto _ : state) {
        eng::Timeline* tl = eng::LayoutLoader::createTimeline(bytes, "bench.csb");
        benchmark::DoNotOptimize(tl);
        state.PauseTiming();
        eng::AutoreleasePool::current().clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutTimeline20Tracks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
