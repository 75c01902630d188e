/*
 * Opens one hidden window and GL context per process, and hands the renderer a new backend on each
 * successful openGlSurface call. drawScenesOnSurface then routes the director's scenes to that
 * renderer. GlSurfaceUser's destructor takes the backend away again, so the next drawing test has
 * to call openGlSurface first.
 */
#include "tests/support/GlSurface.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/Director.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng_test {

bool openGlSurface() {
    // Runs once: a failed first try is remembered, and later calls return false without asking SDL
    // again.
    static bool opened = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        // SDL reads these attributes when it creates the window and context, so they come first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_Window* window = SDL_CreateWindow("test", 0, 0, 720, 1280, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        return window && SDL_GL_CreateContext(window) != nullptr;
    }();
    if (!opened) return false;
    auto backend = std::make_unique<eng::GLBackend>();
    if (!backend->init()) return false;
    eng::Renderer::getInstance()->setBackend(std::move(backend));
    return true;
}

std::string glSurfaceError() {
    const char* error = SDL_GetError();
    return error && *error ? error : "no GL context";
}

bool glSurfaceRequired() {
    const char* ci = std::getenv("CI");
    // Unset, empty, "0" and "false" mean no; the comparison is case-sensitive, so "False" means
    // yes.
    return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
}

void drawScenesOnSurface() {
    auto* director = eng::Director::getInstance();
    director->setSceneRenderer([director](eng::Scene* s) {
        const eng::Size frame = director->getFrameSize();
        eng::Renderer::getInstance()->setScreen(int(frame.width), int(frame.height),
                                                director->getViewportRect(), director->getWinSize());
        eng::Renderer::getInstance()->drawScene(s);
    });
}

GlSurfaceUser::~GlSurfaceUser() {
    // Frames refer to textures, and textures are freed through the backend, hence this order.
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::getInstance()->removeAllTextures();
    eng::Renderer::getInstance()->setBackend(nullptr);
}

}  // namespace eng_test
