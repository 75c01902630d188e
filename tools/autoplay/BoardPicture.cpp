/*
 * Gives a headless run a GL surface and turns its running scene into PNG files. `open` has to
 * succeed before `save`, because it installs the backend that the renderer draws with. The two
 * share no state of their own, only the renderer singleton and the current GL context.
 */
#include "BoardPicture.h"

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

bool BoardPicture::open(std::string& error) {
    // SDL picks its video driver while the subsystem starts, so the hint has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL reads these attributes when it creates the window and context; set later, they would not
    // affect them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window =
        SDL_CreateWindow("plombaro-autoplay", 0, 0, 720, 1280, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // Creating the context also makes it current on this thread, ready for the backend's GL calls.
    if (!window || !SDL_GL_CreateContext(window)) {
        error = SDL_GetError();
        return false;
    }
    auto backend = std::make_unique<eng::GLBackend>();
    if (!backend->init()) {
        error = "the GL backend did not start";
        return false;
    }
    eng::Renderer::getInstance()->setBackend(std::move(backend));
    return true;
}

bool BoardPicture::save(const std::string& path) {
    // The scene is drawn here and only here: a frame nobody pictures costs no drawing, and drawing
    // steps nothing, so a run with pictures plays the same game as one without.
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (!scene) return false;
    const eng::Size frame = director->getFrameSize();
    eng::Renderer::getInstance()->setScreen(static_cast<int>(frame.width), static_cast<int>(frame.height),
                                            director->getViewportRect(), director->getWinSize());
    eng::Renderer::getInstance()->drawScene(scene);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!eng::Renderer::getInstance()->readScreenPixels(rgba, w, h)) return false;
    // Bytes 3, 7, 11 and so on are alpha; forcing them opaque keeps blending from leaving
    // see-through patches in the PNG.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return eng::Image::savePNG(path, rgba.data(), w, h);
}
