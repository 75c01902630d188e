// Drawing speed: 2,000 sprites from one sheet, drawn a frame at a time through the renderer, on the
// real GL ES backend (SDL's offscreen driver, Mesa) and on the headless one. Reports the draw calls
// per frame, which batching keeps to a handful however many sprites there are.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/render/GLBackend.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

constexpr int kW = 720, kH = 1280;

struct Surface {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ok = false;
    Surface() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        ok = context != nullptr;
    }
};

// A 256x256 sheet of 64 pictures of 32x32, each its own colour, as frames "ball/NN.png".
void makeSheet() {
    std::vector<uint8_t> px(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int cell = (y / 32) * 8 + x / 32;
            uint8_t* p = &px[(y * 256 + x) * 4];
            p[0] = static_cast<uint8_t>(cell * 37);
            p[1] = static_cast<uint8_t>(cell * 91);
            p[2] = static_cast<uint8_t>(cell * 53);
            p[3] = 255;
        }
    auto* tex = new eng::Texture2D();
    tex->initWithData(px.data(), 256, 256, true);
    for (int i = 0; i < 64; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "ball/%02d.png", i);
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::createWithTexture(tex, eng::Rect((i % 8) * 32.f, (i / 8) * 32.f, 32, 32)),
            name);
    }
    tex->release();
}

eng::Scene* makeScene(int sprites, bool withLabels) {
    auto* scene = eng::Scene::create();
    scene->retain();
    for (int i = 0; i < sprites; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "ball/%02d.png", i % 64);
        auto* s = eng::Sprite::createWithSpriteFrameName(name);
        s->setPosition(static_cast<float>((i * 37) % kW), static_cast<float>((i * 91) % kH));
        s->setRotation(static_cast<float>(i % 360));
        scene->addChild(s);
    }
    if (withLabels)
        for (int i = 0; i < 4; ++i) {
            auto* l = eng::Label::createWithSystemFont("Score " + std::to_string(i * 1000), "Arial", 30);
            l->setPosition(100.f + i * 150.f, 1200.f);
            scene->addChild(l);
        }
    return scene;
}

void runFrames(benchmark::State& state, bool gl, bool withLabels) {
    static Surface surface;
    auto* r = eng::Renderer::getInstance();
    if (gl) {
        if (!surface.ok) {
            state.SkipWithError("no offscreen GL ES surface");
            return;
        }
        auto backend = std::make_unique<eng::GLBackend>();
        if (!backend->init()) {
            state.SkipWithError("GL backend did not start");
            return;
        }
        r->setBackend(std::move(backend));
    } else {
        r->setBackend(std::make_unique<eng::NullBackend>());
    }
    eng::SpriteFrameCache::destroyInstance();
    makeSheet();
    const int sprites = static_cast<int>(state.range(0));
    eng::Scene* scene = makeScene(sprites, withLabels);
    r->setScreen(kW, kH, eng::Rect(0, 0, kW, kH), eng::Size(kW, kH));
    float angle = 0.f;
    for (auto _ : state) {
        // Every sprite moves each frame, as balls do, so transforms are recomputed.
        angle += 1.f;
        for (eng::Node* n : scene->getChildren()) n->setRotation(angle);
        r->drawScene(scene);
        if (gl) glFinish();  // count the GPU's work, not just the queueing of it
    }
    state.counters["draw_calls"] = r->getDrawCalls();
    state.counters["sprites"] = sprites;
    scene->release();
    eng::SpriteFrameCache::destroyInstance();
    r->setBackend(nullptr);
}

void BM_SheetSpritesGL(benchmark::State& state) {
    runFrames(state, true, false);
}
void BM_SheetSpritesWithLabelsGL(benchmark::State& state) {
    runFrames(state, true, true);
}
void BM_SheetSpritesHeadless(benchmark::State& state) {
    runFrames(state, false, false);
}

// The frame time is wall time: Mesa's llvmpipe draws on its own threads.
BENCHMARK(BM_SheetSpritesGL)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SheetSpritesWithLabelsGL)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
// A score label counting up: a new text every frame.
void BM_LabelSetString(benchmark::State& state) {
    eng::Renderer::getInstance()->setBackend(std::make_unique<eng::NullBackend>());
    auto* label = eng::Label::createWithSystemFont("0", "fonts/arialbd.ttf", 40);
    label->retain();
    if (state.range(0)) label->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    int score = 0;
    for (auto _ : state) {
        score += 37;
        label->setString("Score " + std::to_string(score));
    }
    label->release();
    eng::Renderer::getInstance()->setBackend(nullptr);
}
BENCHMARK(BM_LabelSetString)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SheetSpritesHeadless)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
