#pragma once

#include "host/CommandLine.h"

namespace host {

class DesktopWindow;

// Runs the application the command line asks for: sets up the file layer, the seed and the drawing
// surface (a window, a hidden offscreen surface for --headless --screenshot, or nothing for plain
// --headless), launches the application, then steps frames of 1/60 s until the window closes or
// --frames have run, and writes --screenshot from the last frame.
class FrameLoop {
public:
    explicit FrameLoop(const CommandLine& options) : options_(options) {}

    int run();  // the process exit code; the application must exist already
    // Frames the scene was drawn for: every frame in a window and in a plain headless run (on the
    // headless renderer), only the pictured ones in a headless run that takes pictures.
    long framesDrawn() const { return framesDrawn_; }

private:
    void prepareEngine();

    CommandLine options_;
    long framesDrawn_ = 0;
};

}  // namespace host
