#pragma once

#include <string>

// Pictures of the play screen for a level designer's look at the boards: a hidden 720x1280 window
// with an OpenGL ES 2 surface on SDL's offscreen driver, handed to the renderer so that the scene
// is really drawn, and the frame saved as a PNG.
class BoardPicture {
public:
    // Opens the surface and makes the director draw on it; false (with SDL's reason) without one.
    static bool open(std::string& error);
    // Saves the last drawn frame; false when it cannot be read back or written.
    static bool save(const std::string& path);
};
