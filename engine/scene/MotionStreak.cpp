/*
 * Records the node's recent positions and draws them as a fading ribbon. Once onEnter has
 * scheduled it, update ages the points, drops expired ones and appends the current position, which
 * keeps the list ordered from oldest to newest. visit relies on that order: it turns each point
 * into two vertices and joins neighbouring points with two triangles.
 */
#include "engine/scene/MotionStreak.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace eng {

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& texturePath) {
    return create(fade, minSeg, stroke, color, TextureCache::getInstance()->addImage(texturePath));
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   Texture2D* texture) {
    auto* m = new MotionStreak();
    return autoreleaseOrDelete(m, m->initWithFade(fade, minSeg, stroke, color, texture));
}

MotionStreak::~MotionStreak() {
    ENG_SAFE_RELEASE(texture_);
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture) {
    if (!Node::init()) return false;
    // visit divides by fade_, so it must stay above zero.
    fade_ = fade > 0.f ? fade : 0.01f;
    minSeg_ = minSeg < 0.f ? 0.f : minSeg;
    stroke_ = stroke;
    setColor(color);
    setTexture(texture);
    setAnchorPoint(Vec2());
    setIgnoreAnchorPointForPosition(true);
    return true;
}

void MotionStreak::setTexture(Texture2D* texture) {
    // Retaining first keeps the texture alive when the same one is set again.
    ENG_SAFE_RETAIN(texture);
    ENG_SAFE_RELEASE(texture_);
    texture_ = texture;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::update(float dt) {
    for (auto& p : points_) p.age += dt;
    points_.erase(
        std::remove_if(points_.begin(), points_.end(), [this](const Point& p) { return p.age >= fade_; }),
        points_.end());
    const Vec2 here = getPosition();
    // A resting node adds no point until its last one expires, unless minSeg_ is 0, when every
    // update adds one.
    if (points_.empty() || points_.back().pos.distance(here) >= minSeg_) points_.push_back({here, 0.f});
    // Fast mode keeps fewer points: a streak never holds more than a second of 60 frames.
    const size_t cap = fastMode_ ? 30 : 600;
    // The oldest points go first: 200 points under a cap of 30 lose the front 170.
    if (points_.size() > cap) points_.erase(points_.begin(), points_.begin() + (points_.size() - cap));
}

void MotionStreak::visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    // Node::visit makes this test too, but its return would not stop the ribbon code below.
    if (!isVisible()) return;
    // The ribbon's points are in the parent's space; the node's own transform does not apply to them.
    Node::visit(renderer, parentToWorld, parentFlags);
    // Two points are the least that form a segment, and they keep n - 1 below from being zero.
    if (points_.size() < 2) return;
    verts_.clear();
    indices_.clear();
    const Color3B c = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.f;
    const bool pm = texture_ ? texture_->hasPremultipliedAlpha() : true;
    const float half = stroke_ * 0.5f;
    // Indices have 16 bits and each point uses two vertices, so 32766 points end at vertex 65531.
    const size_t n = std::min<size_t>(points_.size(), 65532 / 2);
    for (size_t i = 0; i < n; ++i) {
        // An end point stands in for its own missing neighbour; inner points take the direction
        // between both neighbours, which smooths the corners.
        const Vec2 prev = points_[i > 0 ? i - 1 : i].pos;
        const Vec2 next = points_[i + 1 < n ? i + 1 : i].pos;
        Vec2 dir = (next - prev).getNormalized();
        // Direction (1, 0) gives normal (0, 1), so a stroke of 10 puts the vertices at y + 5 and y
        // - 5.
        Vec2 normal(-dir.y, dir.x);
        // At age 0.1 of a 0.4 fade, life is 0.75, giving alpha 191 at full opacity.
        const float life = 1.f - points_[i].age / fade_;
        const uint8_t a = static_cast<uint8_t>(clampf(life * opacity, 0.f, 1.f) * 255.f);
        const Color4B col = Sprite::vertexColor(c, a, pm);
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        for (int side = 0; side < 2; ++side) {
            Vec2 p = parentToWorld.apply(points_[i].pos + normal * (side == 0 ? half : -half));
            V2F_C4B_T2F vert;
            vert.x = p.x;
            vert.y = p.y;
            vert.color = col;
            vert.u = static_cast<float>(side);
            vert.v = v;
            verts_.push_back(vert);
        }
        if (i > 0) {
            // b is the previous point's first vertex: i = 2 gives b = 2 and triangles 2, 3, 4 and
            // 4, 3, 5.
            const uint16_t b = static_cast<uint16_t>((i - 1) * 2);
            const uint16_t idx[6] = {b,
                                     static_cast<uint16_t>(b + 1),
                                     static_cast<uint16_t>(b + 2),
                                     static_cast<uint16_t>(b + 2),
                                     static_cast<uint16_t>(b + 1),
                                     static_cast<uint16_t>(b + 3)};
            indices_.insert(indices_.end(), idx, idx + 6);
        }
    }
    renderer->drawTriangles(texture_, verts_.data(), verts_.size(), indices_.data(), indices_.size(), blend_);
}

}  // namespace eng
