/*
 * Turns the process arguments into CommandLine's fields in one walk over argv, starting after the
 * program name. An option that takes a value uses up the following argument as well. The first bad
 * option stops the walk with a one-line error, while fields set by earlier options keep their new
 * values. When an option is given twice, the later one wins.
 */
#include "host/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {
// strtol tells of a range overflow through errno, so errno is cleared first. The end check refuses
// leftover text: "12" gives 12, "12x" and "" fail. On failure out keeps its old value.
bool toLong(const char* s, long& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}
}  // namespace

const char* CommandLine::usage() {
    return "usage: plombaro [--help] [--headless] [--frames N] [--screenshot FILE] [--data DIR] [--assets "
           "DIR] "
           "[--window WxH] [--seed N] [--script FILE] [--host-config FILE]";
}

bool CommandLine::parse(int argc, const char* const* argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // i is captured by reference, so moving it here makes the loop skip the value.
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames") {
            long n = 0;
            if (!value(v)) return false;
            // Zero is accepted, but -1, the default for running until the window closes, cannot be
            // given.
            if (!toLong(v, n) || n < 0) {
                error = "--frames needs a count of frames, not \"" + std::string(v) + "\"";
                return false;
            }
            frames = n;
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            screenshot = v;
        } else if (arg == "--data") {
            if (!value(v)) return false;
            dataDir = v;
        } else if (arg == "--assets") {
            if (!value(v)) return false;
            assetsDir = v;
        } else if (arg == "--window") {
            if (!value(v)) return false;
            const char* x = std::strchr(v, 'x');
            long w = 0, h = 0;
            // For "450x800" the copy up to the x is "450" and the rest is "800"; "450x" fails on
            // the empty second half. The upper limit also keeps both casts to int in range.
            if (!x || !toLong(std::string(v, x).c_str(), w) || !toLong(x + 1, h) || w <= 0 || h <= 0 ||
                w > 16384 || h > 16384) {
                error = "--window needs WIDTHxHEIGHT, not \"" + std::string(v) + "\"";
                return false;
            }
            windowWidth = static_cast<int>(w);
            windowHeight = static_cast<int>(h);
            windowGiven = true;
        } else if (arg == "--seed") {
            long n = 0;
            if (!value(v)) return false;
            if (!toLong(v, n)) {
                error = "--seed needs a number, not \"" + std::string(v) + "\"";
                return false;
            }
            // The cast wraps modulo 2^32, so -1 becomes 4294967295.
            seed = static_cast<uint32_t>(n);
            seedGiven = true;
        } else if (arg == "--script") {
            if (!value(v)) return false;
            script = v;
        } else if (arg == "--host-config") {
            if (!value(v)) return false;
            hostConfig = v;
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace host
