#pragma once

#include <cstdint>
#include <string>

namespace host {

// What the plombaro binary was asked to do:
// plombaro [--help] [--headless] [--frames N] [--screenshot FILE] [--data DIR] [--assets DIR] [--window WxH]
//          [--seed N] [--script FILE] [--host-config FILE]
struct CommandLine {
    bool headless = false;
    long frames = -1;  // -1: run until the window closes
    std::string screenshot;
    std::string dataDir;
    std::string assetsDir;
    int windowWidth = 450, windowHeight = 800;
    bool windowGiven = false;
    bool seedGiven = false;
    uint32_t seed = 0;
    std::string script;
    std::string hostConfig;
    bool help = false;  // --help or -h: print the usage and exit

    // False with a one-line reason for an unknown option or a bad value.
    bool parse(int argc, const char* const* argv, std::string& error);
    static const char* usage();
};

}  // namespace host
