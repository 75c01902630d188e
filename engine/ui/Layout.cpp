/*
 * Draws a rectangle's background and can cut everything drawn inside to that rectangle. The colour
 * setters store their value and run updateBackGround, which brings the colour layer and the
 * picture into line with the fields and the content size; a size change takes the same path. The
 * colour is added at order 0 and the picture at 1. Clipping is separate from this: visit wraps the
 * base drawing in stencil calls.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/WidgetPicture.h"

namespace eng {
namespace ui {

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0.f, 0.f));
    ignoreContentAdaptWithSize(false);
    setContentSize(Size());
    return true;
}

std::string Layout::getDescription() const {
    return describe("Layout");
}

void Layout::setBackGroundColorType(BackGroundColorType type) {
    colorType_ = type;
    updateBackGround();
}

void Layout::setBackGroundColor(const Color3B& color) {
    bgColor_ = color;
    updateBackGround();
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    bgOpacity_ = opacity;
    updateBackGround();
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    // An empty name leaves the present picture in place; removeBackGroundImage is the call that
    // clears it.
    if (name.empty()) return;
    bgImageName_ = name;
    bgImageType_ = type;
    // The sprite is made anew on each call, so the current nine-slice flag and cap insets take
    // effect.
    removeRenderer(bgImage_);
    bgImage_ = WidgetPicture::make(name, type, bgScale9_, bgCapInsets_);
    addRenderer(bgImage_, 1);
    updateBackGround();
}

void Layout::removeBackGroundImage() {
    removeRenderer(bgImage_);
    bgImage_ = nullptr;
    bgImageName_.clear();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (bgScale9_ == enabled) return;
    bgScale9_ = enabled;
    // Rebuilds from the stored name; without a picture the flag just waits for the next one.
    if (!bgImageName_.empty()) setBackGroundImage(bgImageName_, bgImageType_);
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    bgCapInsets_ = insets;
    if (auto* s9 = dynamic_cast<Scale9Sprite*>(bgImage_)) s9->setCapInsets(insets);
}

void Layout::onSizeChanged() {
    updateBackGround();
}

void Layout::updateBackGround() {
    const Size& size = getContentSize();
    if (colorType_ == BackGroundColorType::SOLID) {
        // The colour layer is made on first need and later only hidden, so switching the type back
        // and forth reuses it.
        if (!colorRenderer_) {
            colorRenderer_ = LayerColor::create(Color4B(bgColor_, bgOpacity_), size.width, size.height);
            addRenderer(colorRenderer_, 0);
        }
        colorRenderer_->setVisible(true);
        colorRenderer_->setColor(bgColor_);
        colorRenderer_->setOpacity(bgOpacity_);
        colorRenderer_->setContentSize(size);
    } else if (colorRenderer_) {
        colorRenderer_->setVisible(false);
    }
    if (bgImage_) {
        bgImage_->setAnchorPoint(Vec2(0.5f, 0.5f));
        bgImage_->setPosition(size.width * 0.5f, size.height * 0.5f);
        // A nine-slice background fills the layout; a plain one keeps its own size.
        if (WidgetPicture::isScale9(bgImage_)) WidgetPicture::fit(bgImage_, size);
    }
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    // Without clipping the base visit runs alone and no stencil calls are issued.
    if (!clipping_ || !renderer || !isVisible()) {
        Widget::visit(renderer, parentToWorld, parentFlags);
        return;
    }
    // The layout's own rectangle is the stencil; everything it and its children draw is cut to it.
    const AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    const Size& s = getContentSize();
    V2F_C4B_T2F_Quad q;
    auto put = [&](V2F_C4B_T2F& v, float x, float y) {
        // drawQuads is given no matrix, so the corners are turned into world positions here. A 100
        // by 50 layout moved to (10, 20) without scale gets bl (10, 20) and tr (110, 70).
        const Vec2 p = toWorld.apply(Vec2(x, y));
        v.x = p.x;
        v.y = p.y;
        v.color = Color4B(255, 255, 255, 255);
    };
    put(q.bl, 0.f, 0.f);
    put(q.br, s.width, 0.f);
    put(q.tl, 0.f, s.height);
    put(q.tr, s.width, s.height);
    // The order of these calls matters: the quad drawn before beginClipContent forms the mask, and
    // what is drawn from there to endClip is cut by it. An early return in between would leave the
    // clip open.
    renderer->beginClipStencil(1.f, false);
    renderer->drawQuads(nullptr, &q, 1, BlendFunc::ALPHA_PREMULTIPLIED);
    renderer->beginClipContent();
    // The base gets the parent's transform, not toWorld, or the layout's own transform would be
    // applied twice.
    Widget::visit(renderer, parentToWorld, parentFlags);
    renderer->endClip();
}

Widget* Layout::createCloneInstance() const {
    return Layout::create();
}

void Layout::copySpecialProperties(const Widget* model) {
    auto* layout = dynamic_cast<const Layout*>(model);
    if (!layout) return;
    // The nine-slice settings are copied before the picture, so it is made once and with them.
    bgScale9_ = layout->bgScale9_;
    bgCapInsets_ = layout->bgCapInsets_;
    if (!layout->bgImageName_.empty()) setBackGroundImage(layout->bgImageName_, layout->bgImageType_);
    bgColor_ = layout->bgColor_;
    bgOpacity_ = layout->bgOpacity_;
    // Called after the colour and opacity are copied, because this setter refreshes the layer from
    // both.
    setBackGroundColorType(layout->colorType_);
    clipping_ = layout->clipping_;
    clippingType_ = layout->clippingType_;
}

}  // namespace ui
}  // namespace eng
