#pragma once

#include <string>

#include "engine/scene/Sprite.h"

namespace eng {

// A nine-slice picture: the corners keep their size, the edges stretch one way and the centre both,
// so a panel can take any size. Cap insets are the centre rectangle in the picture's pixels (left,
// top measured from the picture's top-left); zero insets mean the middle third.
class Scale9Sprite : public Sprite {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());

    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    void setInsetLeft(float v) { capInsets_.origin.x = v; }
    void setInsetTop(float v) { capInsets_.origin.y = v; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const { return originalSize_; }
    // A frame swap keeps the size chosen for the panel.
    void setSpriteFrame(SpriteFrame* frame) override;

    std::string getDescription() const override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    Scale9Sprite() = default;

private:
    Rect capInsets_;
};

}  // namespace eng
