#pragma once

namespace eng_test {

// A hidden 720x1280 window with an OpenGL ES 2 surface on SDL's offscreen driver (Mesa), handed to
// the renderer, so a test's scene is really drawn and can be read back or saved as a picture. The
// window lives as long as the test program: closing it unloads the GL driver, whose own start-up
// allocations the leak checker would then report as ours. False when this machine has no surface.
bool openGlSurface();

// Makes the director draw its scenes on the surface through the renderer, fitted to the frame.
void drawScenesOnSurface();

// Held for the length of a test that draws: pictures made on the surface go before the renderer
// forgets it.
struct GlSurfaceUser {
    ~GlSurfaceUser();
};

}  // namespace eng_test
