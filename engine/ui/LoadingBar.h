/*
 * Keeps a bar's settings apart from the sprite that shows them, so the sprite can be replaced when
 * the picture or its slicing changes. The full picture's measure is stored as well, which lets the
 * percent change repeatedly without loading anything. The clone hooks carry over the settings and
 * make a new sprite from them.
 */
#pragma once

#include <string>

#include "engine/ui/WidgetPicture.h"

namespace eng {
namespace ui {

// A progress bar: shows the given percent of its picture, filling from the left (or the right).
class LoadingBar : public Widget {
public:
    // Names the side the filling starts from.
    enum class Direction { LEFT, RIGHT };

    ENG_UI_CREATE_FUNC(LoadingBar)
    static LoadingBar* create(const std::string& texture, TextureResType type = TextureResType::LOCAL,
                              float percent = 0.f);
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setPercent(float percent);  // clamped to 0..100; not-a-number counts as 0
    float getPercent() const { return percent_; }
    void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);

    // Loading or rebuilding replaces this sprite, so the pointer should not be kept.
    Sprite* getRenderer() const { return renderer_; }
    Node* getVirtualRenderer() override { return renderer_; }
    Size getVirtualRendererSize() const override { return whole_.size; }
    std::string getDescription() const override;

protected:
    LoadingBar() = default;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void rebuild();

    Sprite* renderer_ = nullptr;
    WidgetPicture::Whole whole_;
    std::string textureName_;
    TextureResType textureType_ = TextureResType::LOCAL;
    // A bar from the plain create() starts full, while the create that takes a texture sets its
    // percent argument, 0 by default.
    float percent_ = 100.f;
    Direction direction_ = Direction::LEFT;
    bool scale9_ = false;
    Rect capInsets_;
};

}  // namespace ui
}  // namespace eng
