/*
 * Collects flat-coloured shapes as a plain list of triangles and hands them to the renderer when
 * the node is drawn. The shape methods break their figure into triangles, often by way of one
 * another, and all of it ends in addTriangle, which appends to verts_ in node space. Nothing is
 * transformed or tinted until draw, so stored shapes follow later changes of position, colour and
 * opacity. Shapes added later come later in the list.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace eng {

DrawNode* DrawNode::create() {
    auto* d = new DrawNode();
    return autoreleaseOrDelete(d, d->init());
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    verts_.push_back({a, color});
    verts_.push_back({b, color});
    verts_.push_back({c, color});
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    addTriangle(a, b, c, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color) {
    // Fewer than three segments enclose no area, and zero would divide by zero in the step.
    segments = std::max(segments, 3u);
    const float step = 2.f * kPi / static_cast<float>(segments);
    for (unsigned i = 0; i < segments; ++i) {
        Vec2 a = center + Vec2::forAngle(step * i) * radius;
        Vec2 b = center + Vec2::forAngle(step * (i + 1)) * radius;
        addTriangle(center, a, b, color);
    }
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    drawSolidCircle(pos, radius, 24, color);
}

// A bar of two triangles with a full circle at each end. From (0,0) to (10,0) with radius 2, n is
// (0,2), so the bar spans y from -2 to 2.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Vec2 d = to - from;
    // A zero-length segment has no direction to normalise, so it becomes a dot.
    if (d.lengthSquared() == 0.f) {
        drawDot(from, radius, color);
        return;
    }
    Vec2 n = Vec2(-d.y, d.x).getNormalized() * radius;
    addTriangle(from + n, from - n, to + n, color);
    addTriangle(to + n, from - n, to - n, color);
    // Round ends.
    drawSolidCircle(from, radius, 12, color);
    drawSolidCircle(to, radius, 12, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    Vec2 d = to - from;
    if (d.lengthSquared() == 0.f) return;
    // Half a unit to either side of the line gives the width of one, in node units, so it scales
    // with the node.
    Vec2 n = Vec2(-d.y, d.x).getNormalized() * 0.5f;
    addTriangle(from + n, from - n, to + n, color);
    addTriangle(to + n, from - n, to - n, color);
}

void DrawNode::drawRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    drawLine(Vec2(o.x, o.y), Vec2(d.x, o.y), color);
    drawLine(Vec2(d.x, o.y), Vec2(d.x, d.y), color);
    drawLine(Vec2(d.x, d.y), Vec2(o.x, d.y), color);
    drawLine(Vec2(o.x, d.y), Vec2(o.x, o.y), color);
}

void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    addTriangle(Vec2(o.x, o.y), Vec2(d.x, o.y), Vec2(o.x, d.y), color);
    addTriangle(Vec2(o.x, d.y), Vec2(d.x, o.y), Vec2(d.x, d.y), color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color) {
    segments = std::max(segments, 3u);
    const float step = 2.f * kPi / static_cast<float>(segments);
    for (unsigned i = 0; i < segments; ++i)
        drawLine(center + Vec2::forAngle(step * i) * radius, center + Vec2::forAngle(step * (i + 1)) * radius,
                 color);
}

void DrawNode::drawPolygon(const Vec2* verts, size_t count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!verts || count < 3) return;
    // A fan around the first vertex: four points give triangles 0,1,2 and 0,2,3. This fills
    // correctly only if the polygon is convex.
    if (fillColor.a > 0.f)
        for (size_t i = 1; i + 1 < count; ++i) addTriangle(verts[0], verts[i], verts[i + 1], fillColor);
    // The border is added after the fill, so it lies on top. It is centred on the edge: a width of
    // 4 reaches 2 units inwards and 2 outwards. The modulo joins the last point to the first.
    if (borderWidth > 0.f && borderColor.a > 0.f)
        for (size_t i = 0; i < count; ++i)
            drawSegment(verts[i], verts[(i + 1) % count], borderWidth * 0.5f, borderColor);
}

void DrawNode::clear() {
    verts_.clear();
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t) {
    if (verts_.empty()) return;
    const float opacity = getDisplayedOpacity() / 255.f;
    const Color3B tint = getDisplayedColor();
    // The renderer takes at most 65532 vertices at once; big drawings go in slices of whole triangles.
    const size_t kSlice = 65532 - 65532 % 3;
    for (size_t start = 0; start < verts_.size(); start += kSlice) {
        const size_t n = std::min(kSlice, verts_.size() - start);
        // Both buffers are members, so their memory is reused between slices and frames.
        scratch_.resize(n);
        indices_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const Vert& v = verts_[start + i];
            Vec2 p = nodeToWorld.apply(v.p);
            // Straight colours become premultiplied here: red 1 with alpha 0.5, at full opacity
            // and a white tint, is stored as red 127 and alpha 127.
            const float a = v.c.a * opacity;
            scratch_[i].x = p.x;
            scratch_[i].y = p.y;
            scratch_[i].color =
                Color4B(static_cast<uint8_t>(clampf(v.c.r * tint.r / 255.f * a, 0.f, 1.f) * 255.f),
                        static_cast<uint8_t>(clampf(v.c.g * tint.g / 255.f * a, 0.f, 1.f) * 255.f),
                        static_cast<uint8_t>(clampf(v.c.b * tint.b / 255.f * a, 0.f, 1.f) * 255.f),
                        static_cast<uint8_t>(clampf(a, 0.f, 1.f) * 255.f));
            // Indices restart at 0 in each slice, so the highest is 65531 and fits in 16 bits.
            indices_[i] = static_cast<uint16_t>(i);
        }
        renderer->drawTriangles(nullptr, scratch_.data(), n, indices_.data(), n, blend_);
    }
}

}  // namespace eng
