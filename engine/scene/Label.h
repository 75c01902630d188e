#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

namespace eng {

class BMFontConfiguration;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text on screen, from a TrueType font (the system font is DejaVu Sans), a bitmap font (".fnt") or a
// char-map picture. The text is laid out at once when anything changes, so getContentSize() is
// always the size of what will be drawn: the dimensions when set, else the text's own size. A width
// wraps the text at word boundaries (any character for scripts without spaces).
class Label : public Node {
public:
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startChar);
    ~Label() override;

    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const;  // in characters

    // TrueType font, by name or file; switches a bitmap label back to TrueType.
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return fontName_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    void setTTFFont(const std::string& fontFile, float size);
    // Bitmap font; a missing file is logged once and keeps the current font.
    bool setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return bmFile_; }
    bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar);

    void setTextColor(const Color4B& color);  // TrueType fill colour; bitmap text is tinted by it
    const Color4B& getTextColor() const { return textColor_; }

    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHeight(float height) { setDimensions(dimensions_.width, height); }
    void setMaxLineWidth(float width) { setDimensions(width, dimensions_.height); }
    float getMaxLineWidth() const { return dimensions_.width; }

    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    void setAdditionalKerning(float space);  // added between characters, may be negative
    float getAdditionalKerning() const { return kerning_; }
    void setLineSpacing(float spacing);  // added between lines, may be negative
    float getLineSpacing() const { return lineSpacing_; }
    float getLineHeight() const;
    int getStringNumLines() const { return static_cast<int>(lineCount_); }
    // The text as laid out (its widest line and its lines' height, outline and shadow included),
    // whatever the dimensions: wider or taller than them when the text does not fit.
    Size getTextSize() const { return textSize_; }
    bool hasCutWord() const { return cutWord_; }  // the width broke a word in the middle

    // Effects for TrueType text; a bitmap label ignores them.
    void enableOutline(const Color4B& color, int size);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                      int blur = 0);
    void disableEffect();

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    bool isBitmapFont() const { return bm_ != nullptr; }
    Texture2D* getTexture() const;  // the text's picture (TrueType) or the font's picture (bitmap)

    std::string getDescription() const override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    Label() = default;

private:
    struct Placed {
        float x, yTop;  // node space, y measured down from the top of the content
        Rect rect;      // glyph rectangle in the font picture
    };
    void relayout();
    void layoutTTF(const std::u32string& text);
    void layoutBM(const std::u32string& text);
    std::vector<std::u32string> wrap(const std::u32string& text, float maxWidth,
                                     const std::function<float(const std::u32string&)>& measure) const;

    std::string text_;
    std::string fontName_ = "Arial";
    float fontSize_ = 12.f;
    std::string bmFile_;
    std::shared_ptr<const BMFontConfiguration> bm_;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_ = Color4B(255, 255, 255, 255);
    float kerning_ = 0.f;
    float lineSpacing_ = 0.f;
    size_t lineCount_ = 0;
    Size textSize_;
    mutable bool cutWord_ = false;  // set by the last wrap
    Color4B outlineColor_;
    int outlineSize_ = 0;
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;

    Texture2D* textTexture_ = nullptr;  // TrueType: the whole text as one picture
    Texture2D* fontTexture_ = nullptr;  // bitmap: the font's picture
    std::vector<Placed> placed_;
    std::vector<V2F_C4B_T2F_Quad> quads_;
};

}  // namespace eng
