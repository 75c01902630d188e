/*
 * Runs the demo: requests an 8-bit RGBA surface with depth and stencil, shows DemoScene on a 720 x
 * 1280 design, and stops the director's animation while the application is in the background.
 */
#include "host/DemoApp.h"

#include "engine/platform/Director.h"
#include "host/DemoScene.h"

namespace host {

void DemoApp::initGLContextAttrs() {
    setGLContextAttrs(eng::GLContextAttrs{8, 8, 8, 8, 24, 8, 0});
}

bool DemoApp::applicationDidFinishLaunching() {
    auto* director = eng::Director::getInstance();
    director->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::SHOW_ALL);
    director->runWithScene(DemoScene::create());
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
}

void DemoApp::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
}

}  // namespace host
