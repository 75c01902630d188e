// plombaro: the desktop host. Parses the command line and runs the game in a window, or headless
// for tests and pictures.
#include <cstdio>
#include <string>

#include "AppDelegate.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "host/CommandLine.h"
#include "host/FrameLoop.h"
#include "host/services/DesktopServices.h"

int main(int argc, char** argv) {
    host::CommandLine options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "plombaro: %s\n%s\n", error.c_str(), host::CommandLine::usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s\n", host::CommandLine::usage());
        return 0;
    }
    int code = 0;
    {
        // The frame loop sets the data folder (--data) and the random seed (--seed) before launch.
        AppDelegate app;
        // The desktop answers to the game's host calls, with the outcomes of --host-config.
        host::installDesktopServicesFromFile(options.hostConfig);
        code = host::FrameLoop(options).run();
    }
    host::uninstallDesktopServices();
    // The store is closed last, so every setting written during the run is on disk.
    eng::HttpClient::destroyInstance();
    eng::UserDefault::destroyInstance();
    return code;
}
