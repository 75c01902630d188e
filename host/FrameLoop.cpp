#include "host/FrameLoop.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "host/DesktopWindow.h"
#include "host/ScriptInput.h"
#include "host/StatsOverlay.h"

namespace host {

namespace {

std::string binaryFolder() {
    char buf[PATH_MAX] = {0};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return "./";
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

volatile std::sig_atomic_t s_stopSignal = 0;

void onStopSignal(int signal) {
    s_stopSignal = signal;
}

// SIGTERM and SIGINT end the run between two frames, so the store is closed with everything
// written; the exit code is the shell's 128 + the signal. Installed before SDL starts, which then
// leaves them alone (a headless run polls no SDL events that could carry them).
void catchStopSignals() {
    s_stopSignal = 0;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

}  // namespace

void FrameLoop::prepareEngine() {
    auto* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(
        withSlash(options_.assetsDir.empty() ? binaryFolder() + "assets" : options_.assetsDir));
    if (!options_.dataDir.empty()) files->setWritablePath(withSlash(options_.dataDir));
    if (options_.seedGiven) eng::Random::seed(options_.seed);
    // Headless frames are not paced, so pictures loaded in the background are decoded at the next
    // frame: a run of N frames reaches the same screen on every machine.
    if (options_.headless) eng::TextureCache::getInstance()->setSteppedDecode(true);
    // Headless runs have no one to hear them: the dummy sound driver (unless SDL_AUDIODRIVER says
    // otherwise) keeps them from probing sound cards, and alsa-lib from printing its errors.
    if (options_.headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

int FrameLoop::run() {
    ScriptInput script;
    if (!options_.script.empty()) {
        std::string error;
        if (!script.load(options_.script, error)) {
            std::fprintf(stderr, "plombaro: %s\n", error.c_str());
            return 2;
        }
    }
    catchStopSignals();
    prepareEngine();
    auto* director = eng::Director::getInstance();
    auto* renderer = eng::Renderer::getInstance();

    // Plain headless runs draw nothing; a headless picture needs a real surface, offscreen.
    DesktopWindow window;
    const bool wantsSurface = !options_.headless || !options_.screenshot.empty() || script.hasScreenshots();
    if (wantsSurface) {
        int w = options_.windowWidth, h = options_.windowHeight;
        if (options_.headless && !options_.windowGiven) {
            const eng::Size design = director->getDesignResolutionSize();
            w = static_cast<int>(design.width);
            h = static_cast<int>(design.height);
        }
        if (!window.open(w, h, options_.headless)) {
            if (!options_.headless) return 1;
            eng::log("FrameLoop: no offscreen surface; running without pictures");
        }
    }
    StatsOverlay stats;
    // A headless run draws (in software, offscreen) only the frames whose picture it takes: the
    // others would cost many times the run's game logic and show no one anything. Drawing changes
    // nothing the game does, so the run and its pictures stay the same.
    bool drawFrame = true;
    director->setSceneRenderer([director, renderer, &stats, &drawFrame](eng::Scene* scene) {
        if (!drawFrame) return;
        const eng::Size frame = director->getFrameSize();
        renderer->setScreen(static_cast<int>(frame.width), static_cast<int>(frame.height),
                            director->getViewportRect(), director->getWinSize());
        renderer->beginFrame(eng::Color4F(0.f, 0.f, 0.f, 1.f));
        if (scene) scene->visit(renderer, eng::AffineTransform::IDENTITY, 0);
        if (director->isDisplayStats()) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            stats.draw(renderer, std::chrono::duration<double>(now).count());
        }
        renderer->endFrame();
    });

    auto* app = eng::Application::getInstance();
    if (!app || !app->applicationDidFinishLaunching()) {
        eng::log("FrameLoop: the application did not launch");
        director->setSceneRenderer(nullptr);
        return 1;
    }

    const float dt = 1.f / 60.f;
    // With a script the run lasts until its last line and --frames are both done; a window without
    // --frames stays open for the player once the script has run.
    long endFrame = options_.frames;
    if (!options_.script.empty() && (options_.frames >= 0 || options_.headless))
        endFrame = std::max(options_.frames, script.lastFrame());
    long frame = 0;
    bool running = true;
    while (running && !s_stopSignal) {
        if (window.isOpen()) running = window.pollEvents();
        if (!running) break;
        if (window.isInBackground() || (!director->isAnimating() && !options_.headless)) {
            SDL_Delay(50);  // backgrounded: no frames until the window comes back
            continue;
        }
        const Uint32 start = SDL_GetTicks();
        ++frame;
        const bool last = endFrame >= 0 && frame >= endFrame;
        const std::vector<std::string> pictures = script.screenshotsOf(frame);
        const bool pictured = !pictures.empty() || (last && !options_.screenshot.empty());
        drawFrame = !options_.headless || !window.isOpen() || pictured;
        script.dispatchInputOf(frame);
        director->stepFrame(dt);
        if (drawFrame) ++framesDrawn_;
        window.followFrameSize();
        for (const std::string& file : pictures) window.saveScreenshot(file);
        if (last && !options_.screenshot.empty()) window.saveScreenshot(options_.screenshot);
        if (window.isOpen() && !options_.headless) {
            window.present();
            // Swaps usually wait for the display; this keeps 60 frames a second when they do not.
            const Uint32 spent = SDL_GetTicks() - start;
            if (spent < 16) SDL_Delay(16 - spent);
        }
        if (last) break;
    }
    if (s_stopSignal) eng::log("FrameLoop: stopped by signal %d at frame %ld", int(s_stopSignal), frame);
    if (options_.frames == 0 && !options_.screenshot.empty() && !s_stopSignal) {
        drawFrame = true;
        director->stepFrame(0.f);
        ++framesDrawn_;
        window.saveScreenshot(options_.screenshot);
    }
    director->setSceneRenderer(nullptr);  // it refers to this frame's overlay
    // The cache's decode worker is joined, and its textures let go while their GL context lives.
    eng::TextureCache::destroyInstance();
    window.close();
    return s_stopSignal ? 128 + s_stopSignal : 0;
}

}  // namespace host
