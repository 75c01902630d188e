#pragma once

#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// How a text keeps within its text area: not at all (it may run past the area), by a smaller font
// on one line, or wrapped at the area's width and, when still too tall or a word too wide, by a
// smaller font.
enum class TextFit { NONE, SHRINK, WRAP };

// A text widget over a TrueType label. Its content size is the text's size, unless a text area
// size is set (a width wraps the text; a zero height takes the text's height). With a fit other than
// NONE the font size set is the largest the text is drawn at.
class Text : public Widget {
public:
    ENG_UI_CREATE_FUNC(Text)
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    size_t getStringLength() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void setTextAreaSize(const Size& size);
    Size getTextAreaSize() const;
    void setTextFit(TextFit fit);
    TextFit getTextFit() const { return fit_; }
    float getFittedFontSize() const;  // the size the text is drawn at
    static constexpr float kMinFitFontSize = 10.f;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                      int blur = 0);
    void disableEffect();
    Size getAutoRenderSize() const;

    Label* getLabelRenderer() const { return label_; }
    Node* getVirtualRenderer() override { return label_; }
    Size getVirtualRendererSize() const override;
    std::string getDescription() const override;

protected:
    Text() = default;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void textChanged();
    void fitToArea();

    Label* label_ = nullptr;
    TextFit fit_ = TextFit::NONE;
    Size area_;             // the text area as set, kept while a fit sizes the label
    float fontSize_ = 0.f;  // the font size as set
};

}  // namespace ui
}  // namespace eng
