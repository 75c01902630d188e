#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace eng_test {

// The lines of a game run's log that say a picture, sprite frame, sound, font, layout or other
// file was asked for and not found, one a line; empty when the run found all it asked for.
inline std::string missingAssetLines(const std::string& log) {
    static const char* const kMarks[] = {"missing sprite frame", "missing frame",    "missing file",
                                         "missing sound file",   "missing char map", "missing or broken",
                                         "cannot read \"",       "missing plist"};
    std::istringstream lines(log);
    std::string found;
    for (std::string line; std::getline(lines, line);)
        for (const char* mark : kMarks)
            if (line.find(mark) != std::string::npos) {
                found += "\n  " + line;
                break;
            }
    return found;
}

// Every end-to-end run fails on anything its log says the asset tree lacks.
inline void expectNothingMissing(const std::string& log, const std::string& run) {
    const std::string missing = missingAssetLines(log);
    EXPECT_TRUE(missing.empty()) << run << " asked for what the asset tree lacks:" << missing;
}

}  // namespace eng_test
