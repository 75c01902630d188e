#pragma once

#include <string>

struct SDL_Window;

namespace host {

// The game's window: an SDL2 window with an OpenGL ES 2 surface (8-bit RGBA, 24-bit depth, 8-bit
// stencil) that shows the design resolution fitted into it. Input goes to the engine: the mouse is the
// first finger (and also a mouse for the editor), keys become the engine's key codes, typed text
// (UTF-8, with an input method's composition) goes to the text field being edited, minimising or
// losing focus sends the application to the background and back (cancelling touches), and closing
// asks the application, then quits.
//
// Headless pictures use the same class with a hidden window on SDL's offscreen video driver.
class DesktopWindow {
public:
    ~DesktopWindow();

    // A visible, resizable window of the given size (pixels), or a hidden one when offscreen.
    bool open(int width, int height, bool offscreen);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Handles pending window and input events; false once the window should close.
    bool pollEvents();
    void present();
    bool saveScreenshot(const std::string& path);  // the last drawn frame as PNG
    // A frame size the game asked for (the level editor's 1280 x 720, and back) resizes the window.
    void followFrameSize();

    bool isInBackground() const { return background_; }

private:
    void updateFrameSize();
    void enterBackground();
    void enterForeground();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool quit_ = false;
    bool background_ = false;
    bool mouseDown_ = false;
    bool sdlStarted_ = false;
    float shownWidth_ = 0.f, shownHeight_ = 0.f;  // the frame size the window was last given
    bool offscreen_ = false;
    int surfaceSide_ = 0;  // an offscreen surface is a square that holds either orientation
};

}  // namespace host
