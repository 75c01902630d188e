/*
 * Gives the fuzz targets one engine set-up per process and the steps around each input. begin
 * points the file layer at the temporary folder, so it comes before anything that loads a
 * resource; scene and frames build the screen on first use. The scene outlives an input, so a
 * target removes the nodes it added.
 */
#include "FuzzSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace fuzz {

const std::string& folder() {
    static const std::string dir = [] {
        std::string base = (std::filesystem::temp_directory_path() / "plombaro-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters inside base itself, so base holds the real path once
        // the call succeeds; on failure /tmp is used.
        std::string made = mkdtemp(base.data()) ? base : std::string("/tmp");
        std::filesystem::create_directories(made + "/data");
        std::filesystem::create_directories(made + "/res");
        return made;
    }();
    return dir;
}

void begin() {
    static const bool ready = [] {
        eng::setLogSink([](const std::string&) {});
        auto* files = eng::FileUtils::getInstance();
        files->setWritablePath(folder() + "/data/");
        files->setDefaultResourceRootPath(folder() + "/res/");
        return true;
    }();
    (void)ready;
}

void end() {
    // A target that steps no frames relies on this call to empty the pool, or objects would pile
    // up from input to input.
    eng::AutoreleasePool::current().clear();
}

eng::Scene* scene() {
    auto* director = eng::Director::getInstance();
    if (!director->getRunningScene()) {
        director->setFrameSize(720.f, 1280.f);
        director->setDesignResolutionSize(720.f, 1280.f, eng::ResolutionPolicy::SHOW_ALL);
        director->runWithScene(eng::Scene::create());
        director->setSceneRenderer([director](eng::Scene* running) {
            auto* renderer = eng::Renderer::getInstance();
            const eng::Size frame = director->getFrameSize();
            renderer->setScreen(static_cast<int>(frame.width), static_cast<int>(frame.height),
                                director->getViewportRect(), director->getWinSize());
            renderer->beginFrame(eng::Color4F(0.f, 0.f, 0.f, 1.f));
            if (running) running->visit(renderer, eng::AffineTransform::IDENTITY, 0);
            renderer->endFrame();
        });
    }
    return director->getRunningScene();
}

void frames(int count) {
    // Makes sure a running scene and its renderer hook exist before the first step.
    scene();
    for (int i = 0; i < count; ++i) eng::Director::getInstance()->stepFrame(1.f / 60.f);
}

std::string resourceFile(const std::string& name, const uint8_t* data, size_t size) {
    // Truncating drops the tail of a longer earlier input of the same name. The stream closes on
    // return, so the caller can load the file at once.
    std::ofstream out(folder() + "/res/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return name;
}

}  // namespace fuzz
