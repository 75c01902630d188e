#pragma once

#include <functional>

namespace eng {

// The drawing surface the game asks for.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

// The game's application object: the host creates one, asks it for the drawing surface, calls
// applicationDidFinishLaunching once the engine stands, and the background/foreground hooks as
// the application moves. There is one at a time (getInstance()).
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // Desktop: the window is about to close; the callback (which closes it) runs at once.
    virtual void applicationWillCloseWindow(std::function<void()> close);

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

private:
    static Application* instance_;
};

}  // namespace eng
