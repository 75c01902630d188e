#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace eng {

class Sprite;

namespace ui {

// A picture widget: a file or a sprite frame, plain or nine-slice. Its content size is the
// picture's unless a size is set, which stretches the picture (nine-slice: by its cap insets).
class ImageView : public Widget {
public:
    ENG_UI_CREATE_FUNC(ImageView)
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return textureName_; }
    TextureResType getTextureType() const { return textureType_; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }

    Sprite* getRenderer() const { return renderer_; }  // the inner picture
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    std::string getDescription() const override;

protected:
    ImageView() = default;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void rebuildRenderer();

    Sprite* renderer_ = nullptr;
    std::string textureName_;
    TextureResType textureType_ = TextureResType::LOCAL;
    bool scale9_ = false;
    Rect capInsets_;
};

}  // namespace ui
}  // namespace eng
