/*
 * Fills a node's rectangle with a single colour. The create overloads all end in initWithColor,
 * which stores colour, alpha and size as ordinary node properties. Since draw builds its quad from
 * those properties on each call, later changes to them show without further work here.
 */
#include "engine/scene/LayerColor.h"

#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace eng {

LayerColor* LayerColor::create() {
    // With alpha 0 draw returns early, so this layer stays unseen until its opacity is raised.
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    return autoreleaseOrDelete(l, l->initWithColor(color, width, height));
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Node::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

std::string LayerColor::getDescription() const {
    return "<LayerColor | Tag = " + std::to_string(getTag()) + ">";
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t) {
    const Size& s = getContentSize();
    if (s.width <= 0.f || s.height <= 0.f || getDisplayedOpacity() == 0) return;
    const Color4B c = Sprite::vertexColor(getDisplayedColor(), getDisplayedOpacity(), true);
    V2F_C4B_T2F_Quad q;
    auto put = [&](V2F_C4B_T2F& v, float x, float y) {
        // Corners go through the node's transform here, so the renderer receives world positions.
        Vec2 p = nodeToWorld.apply(Vec2(x, y));
        v.x = p.x;
        v.y = p.y;
        v.color = c;
    };
    put(q.bl, 0.f, 0.f);
    put(q.br, s.width, 0.f);
    put(q.tl, 0.f, s.height);
    put(q.tr, s.width, s.height);
    renderer->drawQuads(nullptr, &q, 1, blend_);
}

}  // namespace eng
