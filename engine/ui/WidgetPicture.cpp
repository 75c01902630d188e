/*
 * Creates, loads, sizes and partly shows the sprites that widgets draw with. A Scale9Sprite is
 * resized through its content size, while a plain sprite is stretched by its scale. Nothing is
 * stored here, so a caller takes whole() while the full picture is showing and passes that record
 * to each showFraction call, which overwrites the sprite's texture rectangle.
 */
#include "engine/ui/WidgetPicture.h"

#include <algorithm>

#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {
namespace ui {

Sprite* WidgetPicture::make(const std::string& name, Widget::TextureResType type, bool scale9,
                            const Rect& capInsets) {
    Sprite* sprite = nullptr;
    if (scale9) {
        if (name.empty())
            sprite = Scale9Sprite::create();
        else if (type == Widget::TextureResType::PLIST)
            sprite = Scale9Sprite::createWithSpriteFrameName(name, capInsets);
        else
            sprite = Scale9Sprite::create(name, capInsets);
        // When the named picture gives no sprite, an empty one of the same kind stands in.
        if (!sprite) sprite = Scale9Sprite::create();
    } else {
        if (name.empty())
            sprite = Sprite::create();
        else if (type == Widget::TextureResType::PLIST)
            sprite = Sprite::createWithSpriteFrameName(name);
        else
            sprite = Sprite::create(name);
        if (!sprite) sprite = Sprite::create();
    }
    return sprite;
}

void WidgetPicture::load(Sprite* renderer, const std::string& name, Widget::TextureResType type) {
    // An empty name leaves the current picture in place.
    if (!renderer || name.empty()) return;
    if (type == Widget::TextureResType::PLIST)
        renderer->setSpriteFrame(name);
    else
        renderer->setTexture(name);
}

Size WidgetPicture::naturalSize(const Sprite* renderer) {
    if (!renderer) return Size();
    // The content size of a Scale9Sprite is whatever fit last set, so the original size is asked
    // for instead.
    if (auto* s9 = dynamic_cast<const Scale9Sprite*>(renderer)) return s9->getOriginalSize();
    return renderer->getContentSize();
}

void WidgetPicture::fit(Sprite* renderer, const Size& size, float zoom) {
    if (!renderer) return;
    if (isScale9(renderer)) {
        renderer->setContentSize(size);
        renderer->setScale(zoom);
        return;
    }
    const Size natural = renderer->getContentSize();
    // A picture of 50x20 fitted to 100x10 with zoom 1.1 gets scales 2.2 and 0.55. A side of zero
    // length uses 1 to avoid dividing by zero.
    const float sx = natural.width > 0.f ? size.width / natural.width : 1.f;
    const float sy = natural.height > 0.f ? size.height / natural.height : 1.f;
    renderer->setScaleX(sx * zoom);
    renderer->setScaleY(sy * zoom);
}

bool WidgetPicture::isScale9(const Sprite* renderer) {
    return dynamic_cast<const Scale9Sprite*>(renderer) != nullptr;
}

WidgetPicture::Whole WidgetPicture::whole(Sprite* renderer) {
    Whole w;
    if (!renderer) return w;
    w.rect = renderer->getTextureRect();
    w.size = naturalSize(renderer);
    if (SpriteFrame* frame = renderer->getSpriteFrame()) w.rotated = frame->isRotated();
    return w;
}

void WidgetPicture::showFraction(Sprite* renderer, const Whole& whole, float fraction, bool fromRight,
                                 const Size& fullSize) {
    if (!renderer) return;
    fraction = std::clamp(fraction, 0.f, 1.f);
    if (isScale9(renderer)) {
        renderer->setContentSize(Size(fullSize.width * fraction, fullSize.height));
        renderer->setScale(1.f);
        return;
    }
    if (whole.rotated || !renderer->getTexture() || whole.size.width <= 0.f) {
        // These cases squeeze the entire picture into the narrower size and leave its texture
        // rectangle alone.
        fit(renderer, Size(fullSize.width * fraction, fullSize.height));
        return;
    }
    const float cut = whole.rect.size.width * fraction;
    // With a rectangle at x 10, width 80 and fraction 0.25, cut is 20; x is 70 from the right and
    // 10 from the left.
    const float x = fromRight ? whole.rect.origin.x + whole.rect.size.width - cut : whole.rect.origin.x;
    renderer->setTextureRect(Rect(x, whole.rect.origin.y, cut, whole.rect.size.height), false,
                             Size(cut, whole.rect.size.height));
    // Divides by the uncut width so the picture keeps its proportions as it fills: at a full width
    // of 160 the scale is 2, and a cut of 20 shows 40 wide.
    renderer->setScaleX(fullSize.width / whole.rect.size.width);
    renderer->setScaleY(fullSize.height / whole.rect.size.height);
}

}  // namespace ui
}  // namespace eng
