#pragma once

#include "engine/platform/Application.h"

namespace host {

// The application the binary runs until the game's own one replaces it: the game's drawing surface
// and design resolution, and the demo scene.
class DemoApp : public eng::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace host
