#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Texture2D;

// A picture inside a texture: the rectangle it occupies (in texture pixels, unrotated size), whether
// the sheet stores it turned 90 degrees clockwise, and for trimmed pictures the untrimmed size and
// the offset of the kept rectangle's centre from the untrimmed centre.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& offset) { offset_ = offset; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& size) { originalSize_ = size; }

    // Where a point of the picture (x from its left, y from its top, in pixels of the kept rectangle)
    // lies in the texture, as texture coordinates; takes the rotation into account.
    Vec2 textureCoordAt(float x, float yFromTop) const {
        return textureCoord(texture_, rect_, rotated_, x, yFromTop);
    }
    static Vec2 textureCoord(const Texture2D* texture, const Rect& rect, bool rotated, float x,
                             float yFromTop);

    SpriteFrame* clone() const;  // autoreleased

protected:
    SpriteFrame() = default;

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
