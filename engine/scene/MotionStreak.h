#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture2D;

// A fading ribbon left behind a moving point: every frame the node's position (in its parent's
// space) adds a point when it moved at least the minimum segment; points fade out over the fade time.
// The ribbon is as wide as the stroke, tinted by the colour and opacity, textured across its width.
class MotionStreak : public Node {
public:
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& texturePath);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture);
    ~MotionStreak() override;

    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    void setStroke(float stroke) { stroke_ = stroke; }
    float getStroke() const { return stroke_; }
    void setFastMode(bool fast) { fastMode_ = fast; }
    bool isFastMode() const { return fastMode_; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void tintWithColor(const Color3B& color) { setColor(color); }
    void reset() { points_.clear(); }
    size_t getPointCount() const { return points_.size(); }

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) override;

protected:
    MotionStreak() = default;

private:
    struct Point {
        Vec2 pos;
        float age;
    };
    std::vector<Point> points_;
    float fade_ = 0.3f, minSeg_ = 1.f, stroke_ = 10.f;
    bool fastMode_ = false;
    Texture2D* texture_ = nullptr;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V2F_C4B_T2F> verts_;
    std::vector<uint16_t> indices_;
};

}  // namespace eng
