// The game module stands in layers, bottom first, as the build declares them (layers/order.txt in
// the build folder): a file of Classes/ includes headers of its own layer and of the layers below,
// never one above. The build already refuses most such includes; this check also catches the ones
// a compiler would find anyway (a header of the same name beside the file, a path that climbs out
// of its folder) and says which file and which line break the order.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string name;
    std::vector<std::string> folders;  // relative to Classes/; "." is the files of Classes/ itself
};

// One layer a line: its name, then its folders.
std::vector<Layer> readOrder(const fs::path& file) {
    std::vector<Layer> order;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Layer layer;
        if (!(words >> layer.name)) continue;
        for (std::string folder; words >> folder;) layer.folders.push_back(folder);
        order.push_back(layer);
    }
    return order;
}

// The layer of a path relative to Classes/ (its deepest folder that a layer names), or -1.
int layerOf(const std::vector<Layer>& order, const std::string& rel) {
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        for (const auto& folder : order[i].folders) {
            bool inside = folder == "." ? rel.find('/') == std::string::npos
                                        : rel.compare(0, folder.size() + 1, folder + "/") == 0;
            size_t length = folder == "." ? 0 : folder.size();
            if (inside && (best < 0 || length > bestLength)) {
                best = static_cast<int>(i);
                bestLength = length;
            }
        }
    }
    return best;
}

std::string relativeTo(const fs::path& root, const fs::path& p) {
    return p.lexically_normal().lexically_relative(root.lexically_normal()).generic_string();
}

struct Arrow {
    std::string file;  // the including file, relative to Classes/
    int line = 0;
    std::string include;   // the header it reaches, relative to Classes/
    std::string from, to;  // their layers
};

// The header an include line reaches inside `root`, relative to it, or empty for one outside the
// module (the engine, the standard library, a system header). A quoted include is looked for
// beside the including file first, as the compiler does; a header that the build generates (the
// message classes) is placed by its path alone.
std::string reachedHeader(const fs::path& root, const fs::path& file, const std::string& written, bool quoted,
                          const std::vector<Layer>& order) {
    if (written.rfind("engine/", 0) == 0) return {};
    if (quoted) {
        fs::path beside = (file.parent_path() / written).lexically_normal();
        if (fs::exists(beside)) {
            std::string rel = relativeTo(root, beside);
            return rel.rfind("..", 0) == 0 ? std::string() : rel;
        }
    }
    fs::path fromRoot = (root / written).lexically_normal();
    std::string rel = relativeTo(root, fromRoot);
    if (rel.rfind("..", 0) == 0) return {};
    if (fs::exists(fromRoot)) return rel;
    return rel.find('/') != std::string::npos && layerOf(order, rel) >= 0 ? rel : std::string();
}

struct Scan {
    std::vector<Arrow> against;         // includes of a layer above the file's own
    std::vector<std::string> unplaced;  // source files that no layer holds
};

Scan scanModule(const fs::path& root, const std::vector<Layer>& order) {
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    Scan scan;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string rel = relativeTo(root, file);
        int from = layerOf(order, rel);
        if (from < 0) {
            scan.unplaced.push_back(rel);
            continue;
        }
        std::ifstream in(file);
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            std::smatch m;
            if (!std::regex_search(text, m, includeLine)) continue;
            std::string header = reachedHeader(root, file, m[2], m[1] == "\"", order);
            int to = header.empty() ? -1 : layerOf(order, header);
            if (to > from) scan.against.push_back({rel, number, header, order[from].name, order[to].name});
        }
    }
    return scan;
}

std::string describe(const Arrow& a) {
    return a.file + ":" + std::to_string(a.line) + " (" + a.from + ") includes " + a.include + " (" + a.to +
           ")";
}

}  // namespace

TEST(GameLayers, EverySourceFileIsInALayer) {
    auto order = readOrder(PLOMBARO_LAYER_ORDER);
    ASSERT_GE(order.size(), 2u) << "no layer order at " << PLOMBARO_LAYER_ORDER;
    auto scan = scanModule(PLOMBARO_CLASSES, order);
    for (const auto& rel : scan.unplaced) ADD_FAILURE() << rel << " is in no layer of the game module";
}

TEST(GameLayers, NoIncludeRunsAgainstTheOrder) {
    auto order = readOrder(PLOMBARO_LAYER_ORDER);
    ASSERT_GE(order.size(), 2u) << "no layer order at " << PLOMBARO_LAYER_ORDER;
    auto scan = scanModule(PLOMBARO_CLASSES, order);
    for (const auto& arrow : scan.against) ADD_FAILURE() << describe(arrow);
}

// A small module of three layers with one wrong include planted at a time.
struct Planted {
    const char* file;
    const char* line;
    bool against;
};

class PlantedInclude : public ::testing::TestWithParam<Planted> {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("plombaro_layers_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        for (const char* rel : {"data/Save.h", "data/Save.cpp", "ui/home/Map.h", "ui/base/View.h", "Hub.h"}) {
            fs::create_directories((root_ / rel).parent_path());
            std::ofstream(root_ / rel) << "#pragma once\n";
        }
        order_ = {{"data", {"data"}}, {"ui_base", {"ui/base"}}, {"ui", {"ui/home"}}, {"top", {"."}}};
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    std::vector<Layer> order_;
};

TEST_P(PlantedInclude, IsFoundOnlyWhenItRunsUpwards) {
    const auto& c = GetParam();
    std::ofstream(root_ / c.file, std::ios::app) << c.line << "\n";
    auto scan = scanModule(root_, order_);
    EXPECT_TRUE(scan.unplaced.empty());
    EXPECT_EQ(scan.against.size(), c.against ? 1u : 0u) << c.file << ": " << c.line;
    if (c.against && scan.against.size() == 1) {
        EXPECT_EQ(scan.against[0].file, c.file);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PlantedInclude,
                         ::testing::Values(Planted{"data/Save.cpp", R"(#include "ui/home/Map.h")", true},
                                           Planted{"data/Save.cpp", R"(#include "../ui/home/Map.h")", true},
                                           Planted{"data/Save.cpp", R"(  #  include <ui/base/View.h>)", true},
                                           Planted{"data/Save.h", R"(#include "Hub.h")", true},
                                           Planted{"ui/base/View.h", R"(#include "ui/home/Map.h")", true},
                                           Planted{"ui/home/Map.h", R"(#include "ui/base/View.h")", false},
                                           Planted{"data/Save.cpp", R"(#include "Save.h")", false},
                                           Planted{"data/Save.cpp", R"(#include "data/proto/usr_data.pb.h")",
                                                   false},
                                           Planted{"data/Save.cpp", R"(#include "engine/base/Ref.h")", false},
                                           Planted{"data/Save.cpp", R"(#include <vector>)", false},
                                           Planted{"data/Save.cpp", R"(// #include "ui/home/Map.h")", false},
                                           Planted{"Hub.h", R"(#include "ui/home/Map.h")", false}));
