/*
 * Keeps a texture, a rectangle in it and its trim data, and turns them into at most one quad per
 * draw(). Initialisers and setters meet in setTexture(), setTextureRect() and setFrameGeometry(),
 * which keep the rectangle, offset, untrimmed size and content size in step. Order matters there:
 * setTexture() may reset the rectangle, so the wanted geometry is set after it. The sprite holds a
 * reference to its texture and, when made from one, to its frame.
 */
#include "engine/scene/Sprite.h"

#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

namespace {
void logMissingOnce(const char* what, const std::string& name) {
    static std::unordered_set<std::string> logged;
    // The kind is part of the key, so a name missing both as a picture and as a frame is logged
    // once for each.
    if (logged.insert(std::string(what) + name).second) eng::log("Sprite: %s \"%s\"", what, name.c_str());
}
// A picture file is recorded by the texture cache; a frame name is the sprite's own lookup.
void recordMissingFrame(const std::string& name) {
    logMissingOnce("missing frame", name);
    // Unlike the log line, this runs on every miss, except for an empty name.
    if (!name.empty()) MissRecorder::getInstance()->record(MissRecorder::Kind::Frame, name, "Sprite");
}
}  // namespace

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return autoreleaseOrDelete(s, s->init());
}
Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    return autoreleaseOrDelete(s, s->initWithFile(file));
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite();
    // With a null texture the sprite still takes the rectangle's size as its content size, though
    // draw() puts nothing out.
    return autoreleaseOrDelete(s,
                               s->initWithTexture(TextureCache::getInstance()->addImage(file), rect, false));
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    return autoreleaseOrDelete(
        s, s->initWithTexture(texture, texture ? Rect(Vec2(), texture->getContentSize()) : Rect(), false));
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* s = new Sprite();
    return autoreleaseOrDelete(s, s->initWithTexture(texture, rect, rotated));
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    return autoreleaseOrDelete(s, s->initWithSpriteFrame(frame));
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) recordMissingFrame(name);
    auto* s = new Sprite();
    return autoreleaseOrDelete(s, s->initWithSpriteFrame(frame));
}

Sprite::~Sprite() {
    ENG_SAFE_RELEASE(texture_);
    ENG_SAFE_RELEASE(frame_);
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTexture(texture);
    // Comes after setTexture(), which may have chosen the whole texture for an empty sprite; this
    // puts the requested rectangle in its place.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) logMissingOnce("missing picture", file);
    return initWithTexture(tex, tex ? Rect(Vec2(), tex->getContentSize()) : Rect(), false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!initWithTexture(nullptr, Rect(), false)) return false;
    if (frame) setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) {
        logMissingOnce("missing picture", file);
        return;
    }
    setTexture(tex);
    // Needed even when the texture is unchanged: setTexture() then returns early and an earlier
    // sub-rectangle would stay.
    setTextureRect(Rect(Vec2(), tex->getContentSize()));
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    ENG_SAFE_RETAIN(texture);
    ENG_SAFE_RELEASE(texture_);
    texture_ = texture;
    if (frame_ && frame_->getTexture() != texture_) ENG_SAFE_RELEASE_NULL(frame_);
    // An empty sprite given a picture shows all of it.
    if (texture_ && rect_.size.width <= 0.f && rect_.size.height <= 0.f)
        setTextureRect(Rect(Vec2(), texture_->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // A rectangle set by hand need not match the frame any more, so the frame is let go.
    ENG_SAFE_RELEASE_NULL(frame_);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = Vec2();
    originalSize_ = untrimmedSize;
    setContentSize(untrimmedSize);
}

// Copies the frame's values directly, because setTextureRect() would release frame_ and clear the
// trim offset. The content size goes back to the untrimmed size, which undoes a stretch set
// earlier.
void Sprite::setFrameGeometry(SpriteFrame* frame) {
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    offset_ = frame->getOffset();
    originalSize_ = frame->getOriginalSize();
    setContentSize(originalSize_);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Retained before anything else because the frame may be frame_ itself, which the steps below
    // can release.
    frame->retain();
    setTexture(frame->getTexture());
    ENG_SAFE_RELEASE(frame_);
    frame_ = frame;
    setFrameGeometry(frame);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        recordMissingFrame(frameName);
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Built from the current fields instead of returning frame_, so it also works for a sprite
    // made from a file or a rectangle.
    return SpriteFrame::createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compared by texture and rectangle, not by pointer, so an equal copy of the frame counts as
    // shown.
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

std::string Sprite::getDescription() const {
    return "<Sprite | Tag = " + std::to_string(getTag()) + ">";
}

Color4B Sprite::vertexColor(const Color3B& color, uint8_t opacity, bool premultiplied) {
    if (!premultiplied) return Color4B(color.r, color.g, color.b, opacity);
    // Adding 127 rounds to the nearest value: 200 at opacity 128 gives (25600 + 127) / 255 = 100,
    // and full opacity leaves the channel as it was.
    auto mul = [opacity](uint8_t c) { return static_cast<uint8_t>((c * opacity + 127) / 255); };
    return Color4B(mul(color.r), mul(color.g), mul(color.b), opacity);
}

void Sprite::visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    if (!grey_) {
        Node::visit(renderer, parentToWorld, parentFlags);
        return;
    }
    renderer->pushGrey();
    Node::visit(renderer, parentToWorld, parentFlags);
    // Must match the push above, or nodes drawn later would turn grey too.
    renderer->popGrey();
}

void Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t) {
    if (!texture_ || rect_.size.width <= 0.f || rect_.size.height <= 0.f) return;
    const Size& cs = getContentSize();
    const float kx = stretch_ && originalSize_.width > 0.f ? cs.width / originalSize_.width : 1.f;
    const float ky = stretch_ && originalSize_.height > 0.f ? cs.height / originalSize_.height : 1.f;
    // The kept rectangle sits inside the untrimmed picture, moved by the frame's offset.
    float ox = (originalSize_.width - rect_.size.width) * 0.5f + offset_.x;
    float oy = (originalSize_.height - rect_.size.height) * 0.5f + offset_.y;
    // A 60x40 rectangle in a 100x100 picture with offset (10, -5) starts at ox = 20 + 10 = 30 and
    // oy = 30 - 5 = 25. Flipped in x, the side margins swap: ox = 100 - 30 - 60 = 10.
    if (flippedX_) ox = originalSize_.width - ox - rect_.size.width;
    if (flippedY_) oy = originalSize_.height - oy - rect_.size.height;
    const float x0 = ox * kx, y0 = oy * ky;
    // With a content width of 200, kx is 2 and the unflipped example spans x from 60 to 180.
    const float x1 = (ox + rect_.size.width) * kx, y1 = (oy + rect_.size.height) * ky;

    const float w = rect_.size.width, h = rect_.size.height;
    auto uv = [&](float x, float yTop) {
        // The flip above only moved the rectangle within the picture; its texels are mirrored
        // here.
        if (flippedX_) x = w - x;
        if (flippedY_) yTop = h - yTop;
        return SpriteFrame::textureCoord(texture_, rect_, rotated_, x, yTop);
    };
    const Color4B c =
        vertexColor(getDisplayedColor(), getDisplayedOpacity(), texture_->hasPremultipliedAlpha());
    V2F_C4B_T2F_Quad q;
    auto put = [&](V2F_C4B_T2F& v, float x, float y, Vec2 t) {
        Vec2 p = nodeToWorld.apply(Vec2(x, y));
        v.x = p.x;
        v.y = p.y;
        v.color = c;
        v.u = t.x;
        v.v = t.y;
    };
    // Positions count y from the bottom and uv() counts from the top, so the bottom corners take
    // h.
    put(q.bl, x0, y0, uv(0.f, h));
    put(q.br, x1, y0, uv(w, h));
    put(q.tl, x0, y1, uv(0.f, 0.f));
    put(q.tr, x1, y1, uv(w, 0.f));
    renderer->drawQuads(texture_, &q, 1, blend_);
}

}  // namespace eng
