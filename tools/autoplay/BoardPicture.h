#pragma once

#include <string>

// Pictures of the play screen for a level designer's look at the boards: a hidden 720x1280 window
// with an OpenGL ES 2 surface on SDL's offscreen driver, handed to the renderer so that the scene
// is really drawn when a picture is taken, and the frame saved as a PNG.
class BoardPicture {
public:
    // Opens the surface and hands it to the renderer; false (with SDL's reason) without one.
    static bool open(std::string& error);
    // Draws the running scene as it stands, without stepping a frame, and saves the picture; false
    // when there is no scene or it cannot be read back or written.
    static bool save(const std::string& path);
};
