/*
 * Keeps the current application pointer, which follows the object's lifetime, and the
 * drawing-surface attributes that the static accessors copy in and out.
 */
#include "engine/platform/Application.h"

namespace eng {

Application* Application::instance_ = nullptr;

namespace {
GLContextAttrs gAttrs;
}

Application::Application() {
    instance_ = this;
}

Application::~Application() {
    // A newer application may already have taken the slot, and its pointer must survive.
    if (instance_ == this) instance_ = nullptr;
}

Application* Application::getInstance() {
    return instance_;
}

void Application::applicationWillCloseWindow(std::function<void()> close) {
    if (close) close();
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    gAttrs = attrs;
}

GLContextAttrs Application::getGLContextAttrs() {
    return gAttrs;
}

}  // namespace eng
