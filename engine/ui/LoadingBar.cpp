/*
 * Shows a share of a picture that grows from one side. rebuild makes the sprite and measures the
 * full picture into whole_, from which the visible part is then worked out. Changes of percent,
 * direction or size need no new sprite: they go through onSizeChanged, which pins the sprite to
 * the filling side and has WidgetPicture show the fraction.
 */
#include "engine/ui/LoadingBar.h"

#include <cmath>

namespace eng {
namespace ui {

LoadingBar* LoadingBar::create(const std::string& texture, TextureResType type, float percent) {
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(texture, type);
    bar->setPercent(percent);
    return bar;
}

bool LoadingBar::init() {
    renderer_ = WidgetPicture::make("", TextureResType::LOCAL, false, Rect());
    if (!renderer_) return false;
    addRenderer(renderer_);
    return Widget::init();
}

std::string LoadingBar::getDescription() const {
    return describe("LoadingBar");
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    textureName_ = name;
    textureType_ = type;
    rebuild();
}

void LoadingBar::rebuild() {
    removeRenderer(renderer_);
    renderer_ = WidgetPicture::make(textureName_, textureType_, scale9_, capInsets_);
    addRenderer(renderer_);
    // Must come before onSizeChanged, which passes whole_ on to showFraction.
    whole_ = WidgetPicture::whole(renderer_);
    // The size comes from the full picture, so the widget does not shrink with the percent.
    if (ignoreSize_) Node::setContentSize(whole_.size);
    onSizeChanged();
}

void LoadingBar::setPercent(float percent) {
    // Counters handed straight to the bar can be 0/0 or overflow; the bar never shows garbage.
    if (std::isnan(percent)) percent = 0.f;
    // Infinities need no check of their own, as they clamp to 0 or 100.
    percent_ = clampf(percent, 0.f, 100.f);
    onSizeChanged();
}

void LoadingBar::setDirection(Direction direction) {
    direction_ = direction;
    onSizeChanged();
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (scale9_ == enabled) return;
    scale9_ = enabled;
    // Without a picture the flag is only stored, and loadTexture applies it.
    if (!textureName_.empty()) rebuild();
}

void LoadingBar::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    if (scale9_ && !textureName_.empty()) rebuild();
}

void LoadingBar::onSizeChanged() {
    if (!renderer_) return;
    const Size& size = getContentSize();
    const bool right = direction_ == Direction::RIGHT;
    // Anchor and position share the edge the bar fills from, so that end stays still. In a 200
    // wide bar, RIGHT holds the sprite's right edge at x 200.
    renderer_->setAnchorPoint(Vec2(right ? 1.f : 0.f, 0.5f));
    renderer_->setPosition(right ? size.width : 0.f, size.height * 0.5f);
    // whole_ is not measured until a picture has been loaded, so there is no fraction to show yet.
    if (textureName_.empty()) return;
    WidgetPicture::showFraction(renderer_, whole_, percent_ / 100.f, right, size);
}

Widget* LoadingBar::createCloneInstance() const {
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(const Widget* model) {
    auto* bar = dynamic_cast<const LoadingBar*>(model);
    if (!bar) return;
    // The settings are copied first, so the one rebuild inside loadTexture uses them all.
    scale9_ = bar->scale9_;
    capInsets_ = bar->capInsets_;
    direction_ = bar->direction_;
    percent_ = bar->percent_;
    if (!bar->textureName_.empty()) loadTexture(bar->textureName_, bar->textureType_);
}

}  // namespace ui
}  // namespace eng
