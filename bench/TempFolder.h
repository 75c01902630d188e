#pragma once

// A folder of its own for one benchmark run, under the system's temporary folder: made with
// mkdtemp, so two runs at once never write into each other's, and removed with all it holds when
// the run ends.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench_game {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern + "/";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }  // ends in "/"; empty when none could be made

    // Empties the folder for the next repetition, which starts as a first launch.
    void clear() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    std::string path_;
};

}  // namespace bench_game
