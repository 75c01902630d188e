/*
 * Holds the settings for a rectangle's background and clipping, along with the two renderers that
 * show the background. The background setters bring those renderers up to date as they store a
 * value, while clipping_ is only stored and is read afresh on each visit. The clone hooks build a
 * copy from another layout's settings, not from its renderers.
 */
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace eng {

class LayerColor;
class Sprite;

namespace ui {

// A container widget: a rectangle that may show a background colour or picture and may clip what
// its children draw to itself. Pages, panels and the scroll views' contents are layouts.
class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };
    enum class ClippingType { STENCIL, SCISSOR };  // both clip to the layout's rectangle

    ENG_UI_CREATE_FUNC(Layout)
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }

    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage();
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return bgScale9_; }
    void setBackGroundImageCapInsets(const Rect& insets);
    // Null while there is no picture. Setting a picture or toggling nine-slice replaces the
    // sprite, so callers should fetch it again rather than keep it.
    Sprite* getBackGroundImage() const { return bgImage_; }

    // Virtual, so a subclass can act on the change; the new value counts from the next visit.
    virtual void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }
    void setClippingType(ClippingType type) { clippingType_ = type; }
    ClippingType getClippingType() const { return clippingType_; }

    std::string getDescription() const override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) override;

protected:
    Layout() = default;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    // Applies the fields below to the renderers at the current content size.
    void updateBackGround();

    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B bgColor_ = Color3B(255, 255, 255);
    uint8_t bgOpacity_ = 255;
    // Stays null until SOLID is first applied, then is kept and hidden under NONE.
    LayerColor* colorRenderer_ = nullptr;
    Sprite* bgImage_ = nullptr;
    // Kept so the picture can be made again for a nine-slice change or a clone; empty means no
    // picture.
    std::string bgImageName_;
    TextureResType bgImageType_ = TextureResType::LOCAL;
    bool bgScale9_ = false;
    Rect bgCapInsets_;
    bool clipping_ = false;
    ClippingType clippingType_ = ClippingType::STENCIL;
};

}  // namespace ui
}  // namespace eng
