#pragma once

#include <gtest/gtest.h>

#include <string>

namespace eng_test {

// A hidden 720x1280 window with an OpenGL ES 2 surface on SDL's offscreen driver (Mesa), handed to
// the renderer, so a test's scene is really drawn and can be read back or saved as a picture. The
// window lives as long as the test program: closing it unloads the GL driver, whose own start-up
// allocations the leak checker would then report as ours. False when this machine has no surface.
bool openGlSurface();

// Why the last openGlSurface failed (SDL's error).
std::string glSurfaceError();

// True where a picture test must not pass without a surface: in CI (the CI environment variable set).
bool glSurfaceRequired();

// Makes the director draw its scenes on the surface through the renderer, fitted to the frame.
void drawScenesOnSurface();

// Held for the length of a test that draws: pictures made on the surface go before the renderer
// forgets it.
struct GlSurfaceUser {
    ~GlSurfaceUser();
};

}  // namespace eng_test

// In a picture test (body or SetUp) that found no surface: skips the test on a developer's machine
// but fails it in CI, so CI never passes a picture test with no pixel checked.
#define ENG_TEST_NO_GL_SURFACE()                                                         \
    do {                                                                                 \
        if (eng_test::glSurfaceRequired()) {                                             \
            FAIL() << "no OpenGL ES surface in CI: " << eng_test::glSurfaceError();      \
        } else {                                                                         \
            GTEST_SKIP() << "no OpenGL ES surface here: " << eng_test::glSurfaceError(); \
        }                                                                                \
    } while (0)

// In a picture test (body or SetUp): opens the surface, and fails or skips as above without one.
#define ENG_TEST_REQUIRE_GL_SURFACE()                             \
    do {                                                          \
        if (!eng_test::openGlSurface()) ENG_TEST_NO_GL_SURFACE(); \
    } while (0)
