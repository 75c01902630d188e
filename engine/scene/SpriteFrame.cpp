/*
 * Describes one picture inside a texture: its rectangle, whether it is stored turned, and the
 * offset and untrimmed size that put a trimmed picture back in place. A frame holds a reference to
 * its texture, so the texture lives at least as long. textureCoord() is the mapping from picture
 * pixels to texture coordinates that the sprites' draw code calls, and it needs no frame object.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    Texture2D* tex = TextureCache::getInstance()->addImage(textureFile);
    if (!tex) return nullptr;
    return createWithTexture(tex, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // Nothing is trimmed here, so the offset is zero and the original size is the rectangle's.
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* f = new SpriteFrame();
    return autoreleaseOrDelete(f, f->initWithTexture(texture, rect, rotated, offset, originalSize));
}

SpriteFrame::~SpriteFrame() {
    ENG_SAFE_RELEASE(texture_);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    setTexture(texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    ENG_SAFE_RETAIN(texture);
    ENG_SAFE_RELEASE(texture_);
    texture_ = texture;
}

Vec2 SpriteFrame::textureCoord(const Texture2D* texture, const Rect& r, bool rotated, float x,
                               float yFromTop) {
    // Guards the divisions below: no texture, or one without pixels, maps to (0, 0).
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) return Vec2();
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    // The rectangle's size is the upright one, so the stored area is size.height wide. With origin
    // (100, 50) and size 30x20, the picture's top-left corner maps to pixel (120, 50) and its
    // bottom-left to (100, 50).
    if (rotated) {
        // Stored turned clockwise: the picture's left edge runs along the stored top edge.
        return Vec2((r.origin.x + r.size.height - yFromTop) / tw, (r.origin.y + x) / th);
    }
    return Vec2((r.origin.x + x) / tw, (r.origin.y + yFromTop) / th);
}

SpriteFrame* SpriteFrame::clone() const {
    // The clone shares the texture and copies only the geometry.
    return createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
}

}  // namespace eng
