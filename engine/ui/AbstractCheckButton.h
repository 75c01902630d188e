/*
 * Gives subclasses a two-state widget whose look follows its state, while leaving the reaction to
 * taps to them: nothing here flips the selected flag on a touch. The public setters record a
 * change and pass it to the private refresh, which brings the sprites up to date. init has to
 * succeed before pictures are loaded, because loading writes into the sprites it creates.
 */
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace eng {

class Sprite;

namespace ui {

// What check boxes and radio buttons share: a background picture (with pressed and disabled
// forms), a front cross shown while selected (with a disabled form), and the selected state.
class AbstractCheckButton : public Widget {
public:
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);  // no event: events come from the player's taps

    Sprite* getRendererBackground() const { return background_; }
    Sprite* getRendererFrontCross() const { return cross_; }
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    AbstractCheckButton() = default;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void copySpecialProperties(const Widget* model) override;

private:
    // What was last asked for, kept so that a clone can load the same; an empty name means that no
    // picture was given.
    struct Picture {
        std::string name;
        TextureResType type = TextureResType::LOCAL;
    };
    void load(Sprite* renderer, Picture& picture, const std::string& name, TextureResType type);
    void refresh();

    // Null until init; the pointers then stay the same, since loading changes a sprite's picture
    // and not the sprite.
    Sprite* background_ = nullptr;
    Sprite* backgroundSelected_ = nullptr;
    Sprite* backgroundDisabled_ = nullptr;
    Sprite* cross_ = nullptr;
    Sprite* crossDisabled_ = nullptr;
    // Indexed by the enum in the .cpp file, whose order differs from that of the sprite fields
    // above.
    Picture pictures_[5];
    bool selected_ = false;
};

}  // namespace ui
}  // namespace eng
