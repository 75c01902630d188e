/*
 * Turns a UTF-8 string into something drawable, in one of two ways chosen by whether bm_ is set.
 * Setters store their value and call relayout, which decodes the text and breaks it into lines
 * with wrap. For TrueType fonts layoutTTF then paints the whole text into one texture, with its
 * colours, outline and shadow; for bitmap fonts layoutBM only records where each glyph goes. Both
 * set the content size. Later, draw emits a single quad for the painted texture, or one quad per
 * recorded glyph, relying on the content size left by the layout.
 */
#include "engine/scene/Label.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/base/Log.h"
#include "engine/base/NumericCast.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {

// The largest side of a text picture, as large as the textures of the phones the game runs on.
constexpr int kMaxTextSide = 4096;

// Decodes to one element per code point and skips malformed bytes instead of failing. The lead
// byte gives the length and the top bits, and each continuation byte adds six more: C3 A9 gives 3,
// then 3 * 64 + 0x29 = 0xE9.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            len = 4;
        } else {
            ++i;  // a stray continuation byte
            continue;
        }
        // A sequence running past the end of the string ends the decoding; its bytes are dropped.
        if (i + len > s.size()) break;
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // After a bad sequence only the lead byte is skipped, so a valid character starting right
        // behind it is still read.
        i += ok ? len : 1;
        if (ok) out.push_back(cp);
    }
    return out;
}

// Scripts written without spaces may break between any two characters.
bool breaksAnywhere(char32_t c) {
    return c >= 0x2E80;
}

// Straight-alpha coverage painted in a colour over a premultiplied RGBA buffer.
void paintCoverage(std::vector<uint8_t>& dst, int dw, int dh, SDL_Surface* glyph, int x0, int y0,
                   const Color4B& col) {
    // RGBA32 fixes the byte order in memory as R, G, B, A on any platform, so the coverage is the
    // fourth byte of each pixel. The converted copy is freed here; the glyph passed in still
    // belongs to the caller.
    SDL_Surface* g = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_RGBA32, 0);
    if (!g) return;
    SDL_LockSurface(g);
    for (int y = 0; y < g->h; ++y) {
        const int ty = y0 + y;
        if (ty < 0 || ty >= dh) continue;
        // Rows are stepped by pitch, not by width * 4, since a surface may pad its rows.
        const uint8_t* row = static_cast<const uint8_t*>(g->pixels) + y * g->pitch;
        for (int x = 0; x < g->w; ++x) {
            const int tx = x0 + x;
            if (tx < 0 || tx >= dw) continue;
            const unsigned cov = row[x * 4 + 3];
            if (cov == 0) continue;
            // Coverage and colour alpha multiply: 128 and 128 give 64. Red 255 over an empty pixel
            // is then stored as red 64, alpha 64, which is premultiplied. Since a + inv is 255, no
            // sum can exceed a byte.
            const unsigned a = cov * col.a / 255;
            uint8_t* d = &dst[(static_cast<size_t>(ty) * dw + tx) * 4];
            const unsigned inv = 255 - a;
            d[0] = static_cast<uint8_t>((col.r * a + d[0] * inv) / 255);
            d[1] = static_cast<uint8_t>((col.g * a + d[1] * inv) / 255);
            d[2] = static_cast<uint8_t>((col.b * a + d[2] * inv) / 255);
            d[3] = static_cast<uint8_t>(a + d[3] * inv / 255);
        }
    }
    SDL_UnlockSurface(g);
    SDL_FreeSurface(g);
}

}  // namespace

Label* Label::create() {
    auto* l = new Label();
    return autoreleaseOrDelete(l, l->init());
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // The fields are set directly rather than through the setters, so the text is laid out and
    // rendered once and not once per field.
    Label* l = create();
    l->fontName_ = font;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    l->text_ = text;
    l->relayout();
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               int maxLineWidth) {
    Label* l = create();
    l->hAlign_ = hAlign;
    l->dimensions_ = Size(static_cast<float>(maxLineWidth), 0.f);
    // Text, width and alignment must be in place before the font is set, because setBMFontFilePath
    // does the layout.
    l->text_ = text;
    l->setBMFontFilePath(fntFile);
    return l;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startChar) {
    Label* l = create();
    l->setCharMap(charMapFile, itemWidth, itemHeight, startChar);
    return l;
}

Label::~Label() {
    // Both textures hold a reference of this label: the text picture from its creation, the font
    // picture from the retain when it was set.
    ENG_SAFE_RELEASE(textTexture_);
    ENG_SAFE_RELEASE(fontTexture_);
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Label::setString(const std::string& text) {
    // Setting the same text again costs nothing, which matters for labels updated each frame.
    if (text == text_) return;
    text_ = text;
    relayout();
}

size_t Label::getStringLength() const {
    return decodeUtf8(text_).size();
}

void Label::setSystemFontName(const std::string& font) {
    fontName_ = font;
    // Clearing bm_ is what switches the label back to TrueType. The font picture stays retained
    // until another bitmap font replaces it or the label is destroyed.
    bm_.reset();
    bmFile_.clear();
    relayout();
}

void Label::setSystemFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void Label::setTTFFont(const std::string& fontFile, float size) {
    fontName_ = fontFile;
    fontSize_ = size;
    bm_.reset();
    bmFile_.clear();
    relayout();
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
    // The description and its picture are both loaded before any member changes, so a failure
    // returns with the current font and layout intact.
    auto cfg = BMFontConfiguration::load(fntFile);
    if (!cfg) return false;
    Texture2D* tex = TextureCache::getInstance()->addImage(cfg->picture);
    if (!tex) return false;
    bm_ = cfg;
    bmFile_ = fntFile;
    // Retain comes before release because the cache may return the picture already held; releasing
    // first could destroy it.
    ENG_SAFE_RETAIN(tex);
    ENG_SAFE_RELEASE(fontTexture_);
    fontTexture_ = tex;
    relayout();
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar) {
    auto cfg = BMFontConfiguration::charMap(charMapFile, itemWidth, itemHeight, startChar);
    if (!cfg) return false;
    Texture2D* tex = TextureCache::getInstance()->addImage(cfg->picture);
    if (!tex) return false;
    bm_ = cfg;
    // The char-map picture's path takes the place of the .fnt path, so getBMFontFilePath returns
    // it.
    bmFile_ = charMapFile;
    ENG_SAFE_RETAIN(tex);
    ENG_SAFE_RELEASE(fontTexture_);
    fontTexture_ = tex;
    relayout();
    return true;
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    // TrueType text has its colour painted into the picture and must be rendered again; bitmap
    // text gets the colour in draw.
    if (!bm_) relayout();
}

// The argument order in std::max(0.f, width) matters: 0 < NaN is false, so the first argument, 0,
// is returned. Swapped, NaN would pass through.
void Label::setDimensions(float width, float height) {
    // NaN and negative sizes are none; a text box larger than any picture the renderer takes is
    // cut to that size, with a report, instead of asking for a buffer of terabytes.
    const float w = std::max(0.f, width), h = std::max(0.f, height);
    if (w > kMaxTextSide || h > kMaxTextSide)
        eng::log("Label: a text area of %gx%g is cut to at most %d a side", static_cast<double>(w),
                 static_cast<double>(h), kMaxTextSide);
    // A side of 0 means unset, and the layout then uses the text's own size. 5000 by 300 becomes
    // 4096 by 300.
    dimensions_ =
        Size(std::min(w, static_cast<float>(kMaxTextSide)), std::min(h, static_cast<float>(kMaxTextSide)));
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    hAlign_ = a;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    vAlign_ = a;
    relayout();
}

// Sets both before one layout; calling the two separate setters would render TrueType text twice.
void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    relayout();
}

void Label::setAdditionalKerning(float space) {
    kerning_ = space;
    relayout();
}

void Label::setLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    relayout();
}

// The font's own line height, without the extra line spacing. If the TrueType font cannot be had,
// the font size stands in.
float Label::getLineHeight() const {
    if (bm_) return bm_->lineHeight;
    TTF_Font* font = FontCache::getInstance()->get(fontName_, static_cast<int>(std::lround(fontSize_)));
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : fontSize_;
}

void Label::enableOutline(const Color4B& color, int size) {
    outlineColor_ = color;
    // A size of 0 means no outline, so negative sizes count as none.
    outlineSize_ = std::max(0, size);
    relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    relayout();
}

void Label::disableEffect() {
    // The margin kept around the text goes with the effects, so an unset dimension makes the
    // content size shrink too.
    outlineSize_ = 0;
    shadow_ = false;
    relayout();
}

// The text picture is released at the next TrueType layout, so a caller that keeps the pointer
// must retain it. It is null while there is nothing to draw.
Texture2D* Label::getTexture() const {
    return bm_ ? fontTexture_ : textTexture_;
}

std::string Label::getDescription() const {
    return "<Label | Tag = " + std::to_string(getTag()) + ", Label = '" + text_ + "'>";
}

// Splits at newlines first, then fills lines greedily with words, using the caller's measure so
// that both font kinds share the same breaking rules. A maxWidth of 0 or less turns wrapping off.
std::vector<std::u32string> Label::wrap(const std::u32string& text, float maxWidth,
                                        const std::function<float(const std::u32string&)>& measure) const {
    std::vector<std::u32string> lines;
    std::u32string paragraph;
    // Reset on each run so the flag describes the latest layout only; it is mutable because wrap
    // is const.
    cutWord_ = false;
    auto flushParagraph = [&] {
        if (maxWidth <= 0.f) {
            lines.push_back(paragraph);
            return;
        }
        // Words keep their leading spaces; a line never starts with the space it broke at.
        std::vector<std::u32string> words;
        std::u32string cur;
        // A word ends at the first space after it, and a run of spaces goes with the next word:
        // "aa", two spaces and "bb" give "aa" and "  bb". A character that may break anywhere is a
        // word of its own.
        for (char32_t c : paragraph) {
            if (breaksAnywhere(c)) {
                if (!cur.empty()) words.push_back(cur);
                words.push_back(std::u32string(1, c));
                cur.clear();
            } else if (c == U' ' && !cur.empty() && cur.back() != U' ') {
                words.push_back(cur);
                cur.assign(1, U' ');
            } else {
                cur.push_back(c);
            }
        }
        if (!cur.empty()) words.push_back(cur);
        std::u32string line;
        for (auto& w : words) {
            std::u32string candidate = line + w;
            // The first word is taken even when too wide, since the loop below cuts it; otherwise
            // an empty line would be put out before it.
            if (line.empty() || measure(candidate) <= maxWidth) {
                line = candidate;
            } else {
                lines.push_back(line);
                size_t start = w.find_first_not_of(U' ');
                line = start == std::u32string::npos ? std::u32string() : w.substr(start);
            }
            // A word wider than the line is cut where it overflows.
            while (line.size() > 1 && measure(line) > maxWidth) {
                cutWord_ = true;
                // At least one character goes on each line, so the loop ends even if a single one
                // is wider than the limit. With characters 10 wide and a limit of 25, "abcde"
                // becomes "ab", "cd" and a remainder "e" that following words may join.
                size_t fit = 1;
                while (fit < line.size() && measure(line.substr(0, fit + 1)) <= maxWidth) ++fit;
                lines.push_back(line.substr(0, fit));
                line = line.substr(fit);
            }
        }
        // Pushed even when empty, so blank lines in the text keep their height.
        lines.push_back(line);
    };
    // Carriage returns are dropped, so CRLF counts as one break.
    for (char32_t c : text) {
        if (c == U'\n') {
            flushParagraph();
            paragraph.clear();
        } else if (c != U'\r') {
            paragraph.push_back(c);
        }
    }
    // The last paragraph has no newline to end it. "a" with a trailing newline therefore gives two
    // lines, the second empty, and an empty text still gives one empty line.
    flushParagraph();
    return lines;
}

void Label::relayout() {
    const std::u32string text = decodeUtf8(text_);
    // Glyph positions of the former text go first, since layoutTTF does not touch them.
    placed_.clear();
    quads_.clear();
    if (bm_)
        layoutBM(text);
    else
        layoutTTF(text);
}

void Label::layoutTTF(const std::u32string& text) {
    // Dropped before anything can fail, so that the early returns below leave no picture of the
    // old text for draw to show.
    ENG_SAFE_RELEASE_NULL(textTexture_);
    const int px = std::max(1, static_cast<int>(std::lround(fontSize_)));
    TTF_Font* font = FontCache::getInstance()->get(fontName_, px);
    if (!font) {
        textSize_ = Size();
        setContentSize(dimensions_);
        return;
    }
    TTF_Font* outlineFont =
        outlineSize_ > 0 ? FontCache::getInstance()->get(fontName_, px, outlineSize_) : nullptr;

    auto advanceOf = [font](char32_t c) {
        int minx, maxx, miny, maxy, adv = 0;
        // A character without metrics takes no width instead of stopping the layout.
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &adv) != 0) return 0;
        return adv;
    };
    // Pen positions of every character of a line, after font kerning and the additional kerning.
    auto penPositions = [&](const std::u32string& line, std::vector<float>* xs) {
        float pen = 0.f;
        for (size_t i = 0; i < line.size(); ++i) {
            // Kerning goes between characters only, never before the first. With advances of 10,
            // no font kerning and an additional 2, three characters start at 0, 12 and 24 and
            // measure 34.
            if (i > 0) pen += TTF_GetFontKerningSizeGlyphs32(font, line[i - 1], line[i]) + kerning_;
            if (xs) xs->push_back(pen);
            pen += advanceOf(line[i]);
        }
        return pen;
    };
    auto measure = [&](const std::u32string& line) { return penPositions(line, nullptr); };

    // Room on all four sides for the outline plus the larger shadow offset: an outline of 2 and a
    // shadow of (3, -5) give 7. Being equal on opposite sides, it leaves centred text centred.
    const int pad =
        outlineSize_ + (shadow_ ? static_cast<int>(std::ceil(std::max(std::fabs(shadowOffset_.width),
                                                                      std::fabs(shadowOffset_.height))))
                                : 0);
    // The margin comes off the wrapping width: 200 with a pad of 7 leaves 186. The floor of 1
    // keeps a narrow box wrapping, because wrap takes 0 as no limit.
    const float wrapWidth = dimensions_.width > 0.f ? std::max(1.f, dimensions_.width - 2.f * pad) : 0.f;
    std::vector<std::u32string> lines = wrap(text, wrapWidth, measure);
    // wrap returns one line even for an empty text, so emptiness is tested on the text itself.
    lineCount_ = text.empty() ? 0 : lines.size();

    const float fontH = static_cast<float>(TTF_FontHeight(font));
    const float skip = static_cast<float>(TTF_FontLineSkip(font)) + lineSpacing_;
    float widest = 0.f;
    std::vector<float> widths;
    for (auto& l : lines) {
        widths.push_back(measure(l));
        widest = std::max(widest, widths.back());
    }
    // The last line counts with the font height, the others with the line skip: three lines with
    // skip 20 and height 18 take 58.
    const float textH = lineCount_ == 0 ? 0.f : (lineCount_ - 1) * skip + fontH;
    textSize_ = lineCount_ == 0 ? Size() : Size(widest + 2.f * pad, textH + 2.f * pad);
    // A long text is drawn on at most the largest picture; what lies beyond is cut off.
    const int W = clampToInt<int>(std::min(
        std::ceil(dimensions_.width > 0.f ? dimensions_.width : widest + 2 * pad), float(kMaxTextSide)));
    const int H = clampToInt<int>(std::min(
        std::ceil(dimensions_.height > 0.f ? dimensions_.height : textH + 2 * pad), float(kMaxTextSide)));
    // The content size is the picture's size in whole pixels, so the quad in draw covers exactly
    // the content. It is set before the return below so that an empty label still gets its
    // dimensions.
    setContentSize(Size(static_cast<float>(W), static_cast<float>(H)));
    if (lineCount_ == 0 || W <= 0 || H <= 0) return;

    float top = static_cast<float>(pad);
    // Text taller than the box gives a negative top here; paintCoverage clips what falls outside.
    // With H 100 and textH 58 the top is 21.
    if (vAlign_ == TextVAlignment::CENTER) top = (H - textH) * 0.5f;
    if (vAlign_ == TextVAlignment::BOTTOM) top = H - pad - textH;

    // Starts fully transparent, four bytes a pixel. With both sides capped at 4096 this is at most
    // 67108864 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(W) * H * 4, 0);
    // Paints all lines once with one font and colour, shifted by dx and dy. The pen positions come
    // from the same function that measured the lines, so alignment and glyphs agree.
    auto paintPass = [&](TTF_Font* f, const Color4B& color, float dx, float dy) {
        for (size_t li = 0; li < lines.size(); ++li) {
            float left = static_cast<float>(pad);
            if (hAlign_ == TextHAlignment::CENTER) left = (W - widths[li]) * 0.5f;
            if (hAlign_ == TextHAlignment::RIGHT) left = W - pad - widths[li];
            std::vector<float> xs;
            penPositions(lines[li], &xs);
            const float y = top + li * skip;
            for (size_t i = 0; i < lines[li].size(); ++i) {
                if (lines[li][i] == U' ') continue;
                // Rendered in white because paintCoverage reads only the alpha and applies the
                // real colour itself.
                SDL_Surface* g = TTF_RenderGlyph32_Blended(f, lines[li][i], SDL_Color{255, 255, 255, 255});
                if (!g) continue;
                paintCoverage(pixels, W, H, g, static_cast<int>(std::lround(left + xs[i] + dx)),
                              static_cast<int>(std::lround(y + dy)), color);
                SDL_FreeSurface(g);
            }
        }
    };
    // The shadow is painted first to lie beneath the rest. Its height is negated since node y
    // points up and picture rows run down: with offset (2, -2) and outline 1 the shift is (1, 1).
    // Taking off the outline size makes up for the outlined glyphs being larger on each side.
    if (shadow_)
        paintPass(outlineFont ? outlineFont : font, shadowColor_, shadowOffset_.width - outlineSize_,
                  -shadowOffset_.height - outlineSize_);
    if (outlineFont)
        paintPass(outlineFont, outlineColor_, static_cast<float>(-outlineSize_),
                  static_cast<float>(-outlineSize_));
    // The fill comes last and covers the inside of the outlined glyphs, leaving only the rim
    // visible.
    paintPass(font, textColor_, 0.f, 0.f);

    textTexture_ = new Texture2D();
    // If the texture cannot be made the pointer goes back to null, which draw takes as nothing to
    // show.
    if (!textTexture_->initWithData(pixels.data(), W, H, true)) ENG_SAFE_RELEASE_NULL(textTexture_);
}

void Label::layoutBM(const std::u32string& text) {
    const BMFontConfiguration& cfg = *bm_;
    // Must step the pen exactly as the placing loop below does, or centred and right-aligned lines
    // shift. A character missing from the font has no advance of its own.
    auto measure = [&](const std::u32string& line) {
        float pen = 0.f;
        for (size_t i = 0; i < line.size(); ++i) {
            const auto* g = cfg.glyph(line[i]);
            if (i > 0) pen += cfg.kerningBetween(line[i - 1], line[i]) + kerning_;
            if (g) pen += g->xAdvance;
        }
        return pen;
    };
    // No margin is taken off, as outline and shadow do not apply to bitmap text.
    std::vector<std::u32string> lines = wrap(text, dimensions_.width, measure);
    lineCount_ = text.empty() ? 0 : lines.size();
    const float lineH = cfg.lineHeight + lineSpacing_;
    float widest = 0.f;
    for (auto& l : lines) widest = std::max(widest, measure(l));
    const float textH = lineCount_ == 0 ? 0.f : (lineCount_ - 1) * lineH + cfg.lineHeight;
    textSize_ = Size(widest, textH);
    const float W = dimensions_.width > 0.f ? dimensions_.width : widest;
    const float H = dimensions_.height > 0.f ? dimensions_.height : textH;
    setContentSize(Size(W, H));
    float top = 0.f;
    if (vAlign_ == TextVAlignment::CENTER) top = (H - textH) * 0.5f;
    if (vAlign_ == TextVAlignment::BOTTOM) top = H - textH;
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::u32string& line = lines[li];
        const float w = measure(line);
        float pen = 0.f;
        // Each line is aligned by its own width: 120 in a box of 200 starts at 40 centred and at
        // 80 on the right.
        if (hAlign_ == TextHAlignment::CENTER) pen = (W - w) * 0.5f;
        if (hAlign_ == TextHAlignment::RIGHT) pen = W - w;
        for (size_t i = 0; i < line.size(); ++i) {
            const auto* g = cfg.glyph(line[i]);
            if (i > 0) pen += cfg.kerningBetween(line[i - 1], line[i]) + kerning_;
            if (!g) continue;
            // Glyphs with an empty rectangle give no quad but still move the pen.
            if (g->rect.size.width > 0.f && g->rect.size.height > 0.f)
                placed_.push_back({pen + g->xOffset, top + li * lineH + g->yOffset, g->rect});
            pen += g->xAdvance;
        }
    }
}

void Label::draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t) {
    const Size& cs = getContentSize();
    if (bm_) {
        if (!fontTexture_ || placed_.empty()) return;
        // The node's colour is multiplied by the text colour here, so recolouring bitmap text
        // needs no new layout.
        const Color3B tint(static_cast<uint8_t>(getDisplayedColor().r * textColor_.r / 255),
                           static_cast<uint8_t>(getDisplayedColor().g * textColor_.g / 255),
                           static_cast<uint8_t>(getDisplayedColor().b * textColor_.b / 255));
        const Color4B c =
            Sprite::vertexColor(tint, static_cast<uint8_t>(getDisplayedOpacity() * textColor_.a / 255),
                                fontTexture_->hasPremultipliedAlpha());
        const float tw = static_cast<float>(fontTexture_->getPixelsWide());
        const float th = static_cast<float>(fontTexture_->getPixelsHigh());
        quads_.resize(placed_.size());
        for (size_t i = 0; i < placed_.size(); ++i) {
            const Placed& p = placed_[i];
            const float x0 = p.x, x1 = p.x + p.rect.size.width;
            // Flips the layout's downward y into node space: with content height 100, a glyph 20
            // high at yTop 10 spans y from 70 to 90.
            const float y1 = cs.height - p.yTop, y0 = y1 - p.rect.size.height;
            // Glyph rectangles are in picture pixels, texture coordinates run from 0 to 1: x 64
            // and width 32 in a picture 256 wide give 0.25 to 0.375.
            const float u0 = p.rect.origin.x / tw, u1 = (p.rect.origin.x + p.rect.size.width) / tw;
            const float v0 = p.rect.origin.y / th, v1 = (p.rect.origin.y + p.rect.size.height) / th;
            auto put = [&](V2F_C4B_T2F& v, float x, float y, float u, float vv) {
                Vec2 w = nodeToWorld.apply(Vec2(x, y));
                v.x = w.x;
                v.y = w.y;
                v.color = c;
                v.u = u;
                v.v = vv;
            };
            // The bottom corners take v1, the larger v, because v grows downwards in the picture.
            put(quads_[i].bl, x0, y0, u0, v1);
            put(quads_[i].br, x1, y0, u1, v1);
            put(quads_[i].tl, x0, y1, u0, v0);
            put(quads_[i].tr, x1, y1, u1, v0);
        }
        renderer->drawQuads(fontTexture_, quads_.data(), quads_.size(), blend_);
        return;
    }
    if (!textTexture_) return;
    // The text colour is already in the pixels, so only the node's own colour and opacity are
    // applied. The true stands for premultiplied alpha, which is how paintCoverage stores them.
    const Color4B c = Sprite::vertexColor(getDisplayedColor(), getDisplayedOpacity(), true);
    const float w = static_cast<float>(textTexture_->getPixelsWide());
    const float h = static_cast<float>(textTexture_->getPixelsHigh());
    V2F_C4B_T2F_Quad q;
    auto put = [&](V2F_C4B_T2F& v, float x, float y, float u, float vv) {
        Vec2 p = nodeToWorld.apply(Vec2(x, y));
        v.x = p.x;
        v.y = p.y;
        v.color = c;
        v.u = u;
        v.v = vv;
    };
    // One quad from the node's origin, one unit per pixel, with the picture's first row at the
    // top.
    put(q.bl, 0.f, 0.f, 0.f, 1.f);
    put(q.br, w, 0.f, 1.f, 1.f);
    put(q.tl, 0.f, h, 0.f, 0.f);
    put(q.tr, w, h, 1.f, 0.f);
    renderer->drawQuads(textTexture_, &q, 1, blend_);
}

}  // namespace eng
