#pragma once

#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

namespace eng {

// Shapes drawn in code: dots, segments, lines, rectangles, circles and polygons, kept until clear().
// Colours are straight (not premultiplied); the node's opacity and tint apply on top.
class DrawNode : public Node {
public:
    static DrawNode* create();

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);  // one unit wide
    void drawRect(const Vec2& origin, const Vec2& dest, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color);
    // A convex polygon, filled, with an optional border of the given width.
    void drawPolygon(const Vec2* verts, size_t count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void clear();

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    size_t getVertexCount() const { return verts_.size(); }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    DrawNode() = default;

private:
    struct Vert {
        Vec2 p;
        Color4F c;
    };
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);

    std::vector<Vert> verts_;  // triangles, three at a time
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V2F_C4B_T2F> scratch_;
    std::vector<uint16_t> indices_;
};

}  // namespace eng
