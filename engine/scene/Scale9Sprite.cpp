/*
 * Draws one picture as up to nine quads, so that a panel can grow without stretching its corners.
 * The factories run a Sprite initialiser first and set the cap insets after it; draw() reads the
 * insets afresh, so changing them needs no rebuild. Texture, rectangle, rotation and blend come
 * from Sprite, while the content size decides where the slices land.
 */
#include "engine/scene/Scale9Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

namespace {
template <typename InitFn>
Scale9Sprite* build(Scale9Sprite* s, InitFn init, const Rect& insets) {
    if (autoreleaseOrDelete(s, init(s))) s->setCapInsets(insets);
    return s;
}
}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    return build(
        new Scale9Sprite(), [](Scale9Sprite* s) { return s->init(); }, Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return create(file, Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    return build(
        new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithFile(file); }, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return build(
        new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame); }, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        // Logged by the sprite path; an empty panel keeps the caller going.
        Sprite::createWithSpriteFrameName(name);
    }
    // A null frame passes through and gives a panel without a texture, which draw() skips.
    return createWithSpriteFrame(frame, capInsets);
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    // The base class sets the content size to the frame's, so the panel's size is noted before and
    // put back after. A 300x80 panel given a 40x40 frame stays 300x80; one with no picture yet
    // takes the frame's size.
    const Size keep = getContentSize();
    const bool hadPicture = texture_ != nullptr;
    Sprite::setSpriteFrame(frame);
    if (hadPicture && keep.width > 0.f && keep.height > 0.f) setContentSize(keep);
}

std::string Scale9Sprite::getDescription() const {
    return "<Scale9Sprite | Tag = " + std::to_string(getTag()) + ">";
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t) {
    if (!texture_ || rect_.size.width <= 0.f || rect_.size.height <= 0.f) return;
    const float w = rect_.size.width, h = rect_.size.height;
    Rect in = capInsets_;
    // Unless both width and height are positive, the whole rectangle is replaced, origin included:
    // a 30x30 picture gets (10, 10, 10, 10).
    if (in.size.width <= 0.f || in.size.height <= 0.f) in = Rect(w / 3.f, h / 3.f, w / 3.f, h / 3.f);
    // Picture columns and rows (y from the top), and where they land (y from the bottom).
    const float px[4] = {0.f, in.origin.x, in.origin.x + in.size.width, w};
    const float py[4] = {0.f, in.origin.y, in.origin.y + in.size.height, h};
    const Size& cs = getContentSize();
    float left = px[1], right = w - px[2], top = py[1], bottom = h - py[2];
    // A panel smaller than its corners squeezes the corners instead of overlapping them.
    const float sx = left + right > cs.width && left + right > 0.f ? cs.width / (left + right) : 1.f;
    const float sy = top + bottom > cs.height && top + bottom > 0.f ? cs.height / (top + bottom) : 1.f;
    // With 10-pixel corners and a panel 12 wide, sx is 12 / 20 = 0.6: both corners shrink to 6 and
    // the middle column has no width left.
    left *= sx;
    right *= sx;
    top *= sy;
    bottom *= sy;
    // With the same corners, a panel 100 wide is cut at 0, 10, 90 and 100.
    const float dx[4] = {0.f, left, cs.width - right, cs.width};
    const float dy[4] = {cs.height, cs.height - top, bottom, 0.f};  // matches py (from the top)

    const Color4B c =
        vertexColor(getDisplayedColor(), getDisplayedOpacity(), texture_->hasPremultipliedAlpha());
    V2F_C4B_T2F_Quad quads[9];
    int n = 0;
    auto put = [&](V2F_C4B_T2F& v, int col, int row) {
        Vec2 p = nodeToWorld.apply(Vec2(dx[col], dy[row]));
        Vec2 t = SpriteFrame::textureCoord(texture_, rect_, rotated_, px[col], py[row]);
        v.x = p.x;
        v.y = p.y;
        v.color = c;
        v.u = t.x;
        v.v = t.y;
    };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Cells without extent are left out, so n can end below nine. dy falls from top to
            // bottom, hence the reversed difference.
            if (dx[col + 1] - dx[col] <= 0.f || dy[row] - dy[row + 1] <= 0.f) continue;
            V2F_C4B_T2F_Quad& q = quads[n++];
            put(q.tl, col, row);
            put(q.tr, col + 1, row);
            put(q.bl, col, row + 1);
            put(q.br, col + 1, row + 1);
        }
    }
    renderer->drawQuads(texture_, quads, static_cast<size_t>(n), blend_);
}

}  // namespace eng
