/*
 * Turns the text of one level into a level_info message, line by line. Each line loses its #
 * comment and is split into words; the first word picks the entry until a map line switches the
 * loop to board rows, which then run to the end of the text. Entries must therefore come before
 * map. The first error stops the parse and leaves the message partly filled.
 */
#include "LevelSource.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

constexpr int kColorKind = 1;
constexpr int kGoldBigKind = 20;
constexpr int kGoldBigSubKind = 21;
constexpr int kLoongBit = 1 << 11;
// Bounds both the board rows and the row of a nyan entry; the row error message spells out 300
// separately.
constexpr int kMaxRows = 300;

// Order matters: position plus one is the colour id that goes into the kind word.
const std::string kColors = "RBYGPCO";  // colour ids 1..7

bool parseInt(const std::string& token, int& out) {
    // Without this check an empty token would pass as 0, since strtol stops at once on the
    // terminator.
    if (token.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(token.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseCell(const std::string& token, int& kind) {
    if (token == ".") {
        kind = 0;
        return true;
    }
    if (token == "$") {
        kind = kGoldBigKind;
        return true;
    }
    if (token == "+") {
        kind = kGoldBigSubKind;
        return true;
    }
    if (token.size() == 1) {
        char c = token[0];
        bool dragon = c >= 'a' && c <= 'z';
        size_t color = kColors.find(dragon ? static_cast<char>(c - 'a' + 'A') : c);
        if (color != std::string::npos) {
            // The colour id sits above the low six bits: R gives 1 * 64 + 1 = 65, and r adds 2048
            // for 2113.
            kind = static_cast<int>(color + 1) * 64 + kColorKind + (dragon ? kLoongBit : 0);
            return true;
        }
    }
    // Single digits also end up here, as they match no colour letter.
    return parseInt(token, kind);
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

bool LevelSource::parse(const std::string& text, bubble::level_info& out, std::string& error) {
    out.Clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool inMap = false, haveId = false, haveTarget = false;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };

    while (std::getline(in, line)) {
        ++lineNo;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        auto w = words(line);
        // Blank and comment-only lines are skipped before the map check, so they don't count as
        // board rows.
        if (w.empty()) continue;

        if (inMap) {
            // The rows stored so far give the index of this one, and its parity the expected
            // width.
            int row = out.map().vec_size();
            if (row >= kMaxRows) return fail("more than 300 rows");
            size_t expected = row % 2 ? 10 : 11;
            if (w.size() != expected)
                return fail("row " + std::to_string(row) + " has " + std::to_string(w.size()) +
                            " cells, not " + std::to_string(expected));
            auto* vec = out.mutable_map()->add_vec();
            for (const auto& token : w) {
                int kind = 0;
                if (!parseCell(token, kind)) return fail("unknown cell \"" + token + "\"");
                vec->add_kind(kind);
            }
            continue;
        }

        const std::string& key = w[0];
        if (key == "id") {
            int id = 0;
            if (w.size() != 2 || !parseInt(w[1], id) || id < 0) return fail("id takes one number");
            out.set_id(id);
            haveId = true;
        } else if (key == "target") {
            static const std::vector<std::string> names = {"clear", "loong", "nyan", "coins"};
            int target = -1;
            for (size_t i = 0; w.size() == 2 && i < names.size(); ++i)
                if (w[1] == names[i]) target = static_cast<int>(i);
            // Only a word that matched no name is tried as a number; a failed parseInt leaves
            // target at -1.
            if (target < 0 && (w.size() != 2 || !parseInt(w[1], target) || target < 0 || target > 3))
                return fail("target is one of clear, loong, nyan, coins");
            out.set_targettype(target);
            haveTarget = true;
        } else if (key == "nyan") {
            int value = 0;
            if (w.size() == 2 && w[1] == "none") {
                value = -1001;
            } else if (w.size() == 3) {
                int row = 0, col = 0;
                if (!parseInt(w[1], row) || !parseInt(w[2], col) || row < 1 || row >= kMaxRows || col < 0 ||
                    col > 10)
                    return fail("nyan takes a row from 1 and a column 0..10");
                // Row 5, column 3 becomes 5003; a column of at most 10 never spills into the row
                // part.
                value = row * 1000 + col;
            } else if (w.size() != 2 || !parseInt(w[1], value)) {
                return fail("nyan takes none, \"row col\" or a number");
            }
            out.set_nyan(value);
        } else if (key == "nexts") {
            for (size_t i = 1; i < w.size(); ++i) {
                int kind = 0;
                // Kind 0 is the empty cell, so "." and "0" are refused in the queue.
                if (!parseCell(w[i], kind) || kind == 0) return fail("unknown next ball \"" + w[i] + "\"");
                out.mutable_nexts()->add_kind(kind);
            }
        } else if (key == "map") {
            if (w.size() != 1) return fail("map stands alone on its line");
            inMap = true;
        } else {
            return fail("unknown entry \"" + key + "\"");
        }
    }
    // Checked after the loop, so these two errors carry the number of the last line read.
    if (!haveId) return fail("no id");
    if (!haveTarget) return fail("no target");
    return true;
}
