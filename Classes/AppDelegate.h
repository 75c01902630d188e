#pragma once

#include <functional>

#include "engine/platform/Application.h"

// The game's application object: prepares the file layer and the screen fit when the engine has
// started, shows the start-up screen, and passes the background and foreground moves on.
class AppDelegate : public eng::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillCloseWindow(std::function<void()> close) override;
};
