#pragma once

#include <string>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

// A picture on screen: a whole texture, a rectangle of one, or a sprite frame of a sheet. Its content
// size is the (untrimmed) picture size; a content size set by hand stretches the picture. A missing
// picture or frame is logged once and leaves an empty sprite, so callers always get a node.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setTexture(const std::string& file);  // keeps the old picture when the file is missing
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }

    // A frame swap takes the frame's texture, rectangle and size, and keeps flips, colour, opacity,
    // blend and grey. A missing frame name keeps the current picture.
    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const;  // the current picture as a new (autoreleased) frame
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // Grey drawing for this sprite and everything drawn inside it.
    void setGrey(bool grey) { grey_ = grey; }
    bool isGrey() const { return grey_; }

    void setStretchEnabled(bool enabled) { stretch_ = enabled; }
    bool isStretchEnabled() const { return stretch_; }

    std::string getDescription() const override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

    // The vertex colour for a tint and opacity on a texture of the given kind.
    static Color4B vertexColor(const Color3B& color, uint8_t opacity, bool premultiplied);

protected:
    Sprite() = default;
    void setFrameGeometry(SpriteFrame* frame);

    Texture2D* texture_ = nullptr;
    SpriteFrame* frame_ = nullptr;  // the frame shown, when made from one (for texture coordinates)
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    bool flippedX_ = false, flippedY_ = false;
    bool grey_ = false;
    bool stretch_ = true;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace eng
