// plombaro: the desktop host. Parses the command line and runs the application in a window, or
// headless for tests and pictures.
#include <cstdio>
#include <string>

#include "host/CommandLine.h"
#include "host/DemoApp.h"
#include "host/FrameLoop.h"

int main(int argc, char** argv) {
    host::CommandLine options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "plombaro: %s\n%s\n", error.c_str(), host::CommandLine::usage());
        return 2;
    }
    host::DemoApp app;
    return host::FrameLoop(options).run();
}
