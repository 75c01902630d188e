/*
 * Shows a string as a row of child sprites, one per byte of the text. Each setter stores its value
 * and calls layout, which picks the frames, hides the sprites left over from a longer text and
 * centres the row. Sprites are reused and not removed here, so the list grows to the longest text
 * shown and can be longer than the current one.
 */
#include "ui/base/SpriteText.h"

#include "engine/base/MissRecorder.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

SpriteText* SpriteText::create(const std::string& fontName, const std::string& text, float kerning) {
    auto* node = new SpriteText();
    // The fields are filled before init because init does the first layout from them.
    node->fontName_ = fontName;
    node->text_ = text;
    node->kerning_ = kerning;
    return eng::autoreleaseOrDelete(node, node->init());
}

bool SpriteText::init() {
    if (!Node::init()) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    layout();
    return true;
}

void SpriteText::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void SpriteText::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    layout();
}

void SpriteText::setAdditionalKerning(float kerning) {
    if (kerning == kerning_) return;
    kerning_ = kerning;
    layout();
}

void SpriteText::layout() {
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (size_t i = 0; i < text_.size(); ++i) {
        // The list grows by one sprite at a time, so index i exists from here on. The left-middle
        // anchor makes each sprite's x its left edge, which the positioning below relies on.
        if (i == sprites_.size()) {
            eng::Sprite* sprite = eng::Sprite::create();
            sprite->setAnchorPoint(eng::Vec2(0.f, 0.5f));
            addChild(sprite);
            sprites_.push_back(sprite);
        }
        // The name holds the byte's code as a signed number: '7' gives "55", and a byte of 0xE9
        // gives "-23". A multi-byte character is looked up byte by byte.
        const std::string name =
            fontName_ + std::to_string(static_cast<int>(static_cast<signed char>(text_[i]))) + ".png";
        eng::SpriteFrame* frame = frames->getSpriteFrameByName(name);
        if (frame) {
            sprites_[i]->setSpriteFrame(frame);
            sprites_[i]->setVisible(true);
        } else {
            // A character without a picture shows nothing rather than what stood there before.
            eng::MissRecorder::getInstance()->report(eng::MissRecorder::Kind::Frame, name, "SpriteText");
            sprites_[i]->setVisible(false);
        }
    }
    for (size_t i = text_.size(); i < sprites_.size(); ++i) sprites_[i]->setVisible(false);

    // A hidden character takes no width, though its kerning still counts.
    auto width = [this](size_t i) {
        return sprites_[i]->isVisible() ? sprites_[i]->getContentSize().width : 0.f;
    };
    float total = 0.f;
    for (size_t i = 0; i < text_.size(); ++i) total += width(i);
    // There is one gap fewer than there are characters; the check keeps the unsigned size from
    // wrapping on an empty text. Three pictures 20 wide with kerning -2 make 56, so they start at
    // -28, -10 and 8, and the row ends at 28.
    if (!text_.empty()) total += kerning_ * static_cast<float>(text_.size() - 1);
    float x = -total / 2.f;
    for (size_t i = 0; i < text_.size(); ++i) {
        sprites_[i]->setPositionX(x);
        x += width(i) + kerning_;
    }
}
