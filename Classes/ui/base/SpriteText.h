#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {
class Sprite;
}

// A short text (as a rule a number) drawn with one picture per character, the frame named by the
// font prefix and the character's code ("res/common/img/fnt_gold/" + "49" + ".png" for a 1),
// centred on the node's origin.
class SpriteText : public eng::Node {
public:
    static SpriteText* create(const std::string& fontName, const std::string& text, float kerning = 0.f);

    bool init() override;
    std::string getDescription() const override { return "SpriteText"; }

    // Each lays the text out again, but only when the value changes.
    void setString(const std::string& text);
    void setFontName(const std::string& fontName);
    void setAdditionalKerning(float kerning);

    const std::string& getString() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getAdditionalKerning() const { return kerning_; }
    const std::vector<eng::Sprite*>& getSprites() const { return sprites_; }

    SpriteText() = default;

private:
    void layout();

    std::vector<eng::Sprite*> sprites_;  // one per position ever shown; owned as children
    std::string text_;
    std::string fontName_;
    float kerning_ = 0.f;
};
