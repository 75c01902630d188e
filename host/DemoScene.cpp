/*
 * Builds its whole content in init(): a backdrop, four rows of balls, a title, a note and a
 * translucent circle with a line and a ball on it. makeBall() computes each ball's pixels on the
 * CPU and wraps them in a texture, which goes straight to a sprite. Most positions are taken from
 * the scene's content size, so that must be known once Scene::init() has succeeded.
 */
#include "host/DemoScene.h"

#include <cmath>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace host {

namespace {

// A shaded ball picture, premultiplied.
eng::Texture2D* makeBall(int size, eng::Color3B color) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Adding 0.5 measures from the pixel's centre: with size 72, r is 36 and column 0 lies
            // at dx = -35.5, mirroring column 71 at 35.5.
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Coverage falls from 1 to 0 over the last pixel of the radius, which smooths the
            // edge: with r = 36, d = 35.5 gives 0.5.
            const float a = std::fmin(1.f, std::fmax(0.f, r - d));
            // The brightest point, shade 1, sits 0.35 r from the centre towards lower x and y.
            // Shade drops to 0.6 at distance r from that point and stays there.
            const float shade =
                0.6f + 0.4f * std::fmax(0.f, 1.f - std::hypot(dx + r * 0.35f, dy + r * 0.35f) / r);
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            // shade and a never exceed 1, so the products fit a byte.
            p[0] = static_cast<uint8_t>(color.r * shade * a);
            p[1] = static_cast<uint8_t>(color.g * shade * a);
            p[2] = static_cast<uint8_t>(color.b * shade * a);
            p[3] = static_cast<uint8_t>(255 * a);
        }
    }
    auto* tex = new eng::Texture2D();
    tex->initWithData(px.data(), size, size, true);
    tex->autorelease();
    return tex;
}

}  // namespace

DemoScene* DemoScene::create() {
    auto* s = new DemoScene();
    // A failed scene has not been autoreleased yet, so it is deleted directly and the caller gets
    // null.
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool DemoScene::init() {
    if (!Scene::init()) return false;
    const eng::Size size = getContentSize();
    addChild(eng::LayerColor::create(eng::Color4B(30, 40, 80, 255), size.width, size.height));

    const eng::Color3B colors[] = {
        {230, 60, 60}, {60, 200, 90}, {70, 120, 240}, {240, 200, 50}, {190, 80, 220}};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 9; ++col) {
            // Each row starts three colours further on, so touching balls differ: row 0 starts
            // with colour 0, row 1 with colour 3.
            auto* ball = eng::Sprite::createWithTexture(makeBall(72, colors[(row * 3 + col) % 5]));
            // Odd rows shift by about half the 75 step, so their balls sit between those above:
            // row 1, column 3 is at x = 60 + 225 + 37 = 322.
            ball->setPosition(60.f + col * 75.f + (row % 2) * 37.f, size.height - 320.f - row * 65.f);
            addChild(ball);
        }
    }
    auto* title = eng::Label::createWithSystemFont("Plombaro!", "fonts/arialbd.ttf", 96);
    title->setTextColor(eng::Color4B(255, 230, 120, 255));
    title->enableOutline(eng::Color4B(80, 30, 0, 255), 4);
    title->setPosition(size.width * 0.5f, size.height - 150.f);
    addChild(title);

    auto* note = eng::Label::createWithSystemFont("The engine draws sprites, labels and shapes.", "Arial", 30,
                                                  eng::Size(560, 0), eng::TextHAlignment::CENTER);
    note->setPosition(size.width * 0.5f, 420.f);
    addChild(note);

    auto* shooter = eng::DrawNode::create();
    shooter->drawSolidCircle(eng::Vec2(size.width * 0.5f, 200.f), 60.f, 48,
                             eng::Color4F(1.f, 1.f, 1.f, 0.25f));
    shooter->drawSegment(eng::Vec2(size.width * 0.5f, 200.f), eng::Vec2(size.width * 0.5f + 60.f, 380.f), 3.f,
                         eng::Color4F(1.f, 1.f, 1.f, 0.6f));
    addChild(shooter);
    auto* ball = eng::Sprite::createWithTexture(makeBall(72, colors[0]));
    ball->setPosition(size.width * 0.5f, 200.f);
    addChild(ball);
    return true;
}

}  // namespace host
