/*
 * Turns a JSON description into a bitmap font: a PNG sheet of glyphs and the text table that
 * locates them. bake reads the options, renders each character to alpha masks with SDL_ttf,
 * arranges the masks in rows on a sheet, then tints them through Canvas and writes both files. The
 * font is closed before the arranging starts, so everything needed from it is gathered first. A
 * bad description or a font that does not open ends in an exception naming the source file.
 */
#include "FontBaker.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "Canvas.h"
#include "PngWriter.h"

namespace assetgen {

namespace {

// With an outline, w and h are the size of the outline mask, which is the larger one; otherwise
// they are the fill's. x and y are the place on the sheet.
struct Glyph {
    uint32_t code;
    std::vector<uint8_t> fill, outline;
    int w = 0, h = 0, advance = 0;
    int x = 0, y = 0;
};

// Decodes UTF-8. The first byte tells the length and gives the top bits, and each following byte
// adds six: C3 BC is 3 << 6 | 3C = FC. A sequence cut off by the end of the string stops there
// instead of reading past it.
std::vector<uint32_t> codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80)
        s += char(cp);
    else if (cp < 0x800)
        s += char(0xC0 | (cp >> 6)), s += char(0x80 | (cp & 0x3F));
    else
        s += char(0xE0 | (cp >> 12)), s += char(0x80 | ((cp >> 6) & 0x3F)), s += char(0x80 | (cp & 0x3F));
    return s;
}

// Alpha of one glyph drawn as text, at the size of a whole line so every glyph shares the baseline.
std::vector<uint8_t> alphaOf(TTF_Font* font, uint32_t cp, int& w, int& h) {
    std::vector<uint8_t> a;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8(cp).c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return a;
    // Converted so that the bytes of a pixel lie in the order R, G, B, A whatever format the
    // renderer chose; the alpha is then the byte at offset 3. Rows are stepped by pitch, as a
    // surface may pad them.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return a;
    // w and h are set once both surfaces exist, so on failure the caller's values stay as they
    // were and the mask comes back empty.
    w = c->w;
    h = c->h;
    a.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = static_cast<const uint8_t*>(c->pixels)[y * c->pitch + x * 4 + 3];
    SDL_FreeSurface(c);
    return a;
}

}  // namespace

FontBaker::FontBaker(std::string sourceFile, std::string fontDir)
    : sourceFile_(std::move(sourceFile)), fontDir_(std::move(fontDir)) {}

void FontBaker::bake(const rapidjson::Value& desc, const std::string& fntPath) const {
    // Throws, so the code after a failed check can rely on what was checked.
    auto fail = [&](const std::string& m) { throw std::runtime_error(sourceFile_ + ": " + m); };
    if (!desc.IsObject() || !desc.HasMember("chars") || !desc["chars"].IsString()) fail("needs \"chars\"");
    // A face, size or outline width that is absent or of the wrong type falls back to its default,
    // while a colour that is present but unreadable is an error.
    std::string face =
        desc.HasMember("face") && desc["face"].IsString() ? desc["face"].GetString() : "DejaVuSans-Bold";
    int size = desc.HasMember("size") && desc["size"].IsInt() ? desc["size"].GetInt() : 32;
    int outlineW =
        desc.HasMember("outlineWidth") && desc["outlineWidth"].IsInt() ? desc["outlineWidth"].GetInt() : 0;
    Rgba fillColor{1, 1, 1, 1}, outlineColor{0, 0, 0, 1};
    if (desc.HasMember("color") &&
        (!desc["color"].IsString() || !parseColor(desc["color"].GetString(), fillColor)))
        fail("bad \"color\"");
    if (desc.HasMember("outlineColor") &&
        (!desc["outlineColor"].IsString() || !parseColor(desc["outlineColor"].GetString(), outlineColor)))
        fail("bad \"outlineColor\"");

    std::string path = fontDir_ + "/" + face + ".ttf";
    // SDL_ttf has to be initialised before bake is called, otherwise opening the font fails.
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) fail("cannot open font " + path);

    std::vector<Glyph> glyphs;
    for (uint32_t cp : codepoints(desc["chars"].GetString())) {
        Glyph g;
        g.code = cp;
        int minx, maxx, miny, maxy, adv;
        // A character without metrics is left out of the font. One whose rendering fails is kept
        // with an empty mask, so its advance still reaches the table.
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) continue;
        // The outline widens the glyph on both sides, so an advance of 18 with an outline of 2
        // becomes 22 and neighbours do not overlap more than before.
        g.advance = adv + outlineW * 2;
        int fw = 0, fh = 0;
        g.fill = alphaOf(font, cp, fw, fh);
        g.w = fw;
        g.h = fh;
        if (outlineW > 0) {
            TTF_SetFontOutline(font, outlineW);
            g.outline = alphaOf(font, cp, g.w, g.h);
            // The outline setting stays on the font, so it is put back to 0 before the next fill
            // is rendered.
            TTF_SetFontOutline(font, 0);
        }
        glyphs.push_back(std::move(g));
    }
    // The line grows by an outline above and one below, but the baseline moves down by the upper
    // one alone.
    int lineHeight = TTF_FontHeight(font) + outlineW * 2;
    int base = TTF_FontAscent(font) + outlineW;
    std::string faceName = TTF_FontFaceFamilyName(font) ? TTF_FontFaceFamilyName(font) : face;
    TTF_CloseFont(font);

    // One row per glyph height is plenty for the short character sets the game uses.
    int width = 256;
    // Tries widths 256, 512 and so on, placing the glyphs afresh each time, until the rows are no
    // taller than the sheet is wide. At 4096 the result is taken however tall it is. The height is
    // what the rows need, not a power of two.
    for (;; width *= 2) {
        int x = 1, y = 1, shelf = 0;
        for (auto& g : glyphs) {
            // Glyphs have one empty pixel around them, so filtering does not mix neighbours. At
            // width 256, glyphs 30 wide take 31 each: the eighth starts at 218 and fits, the ninth
            // would start at 249 and opens a new row.
            if (x + g.w + 1 > width) x = 1, y += shelf + 1, shelf = 0;
            g.x = x;
            g.y = y;
            x += g.w + 1;
            shelf = std::max(shelf, g.h);
        }
        if (y + shelf + 1 <= width || width >= 4096) {
            Canvas sheet(width, y + shelf + 1);
            for (auto& g : glyphs) {
                if (!g.outline.empty())
                    sheet.blendMask(g.outline, g.w, g.h, g.x, g.y,
                                    [&](float, float) { return outlineColor; });
                int ox = g.outline.empty() ? 0 : outlineW;
                // The fill's own size is found by taking an outline off both sides: 24 wide with
                // an outline of 2 is 20. It is also the row length blendMask reads the mask with.
                // The fill is placed one outline width in, over the outline drawn before it.
                int fw = g.outline.empty() ? g.w : g.w - outlineW * 2,
                    fh = g.outline.empty() ? g.h : g.h - outlineW * 2;
                sheet.blendMask(g.fill, std::max(0, fw), std::max(0, fh), g.x + ox, g.y + ox,
                                [&](float, float) { return fillColor; });
            }
            // Swaps the last four characters for the picture's extension, so fntPath has to end in
            // one such as ".fnt".
            std::string pngPath = fntPath.substr(0, fntPath.size() - 4) + ".png";
            // The table names the picture without its folder, so the two files have to stay side
            // by side.
            std::string pngName = std::filesystem::path(pngPath).filename().string();
            PngWriter::write(sheet, pngPath, false);
            std::string fnt =
                "info face=\"" + faceName + "\" size=" + std::to_string(size) +
                " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
                "spacing=1,1\n";
            fnt += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(base) +
                   " scaleW=" + std::to_string(sheet.width()) + " scaleH=" + std::to_string(sheet.height()) +
                   " pages=1 packed=0\n";
            fnt += "page id=0 file=\"" + pngName + "\"\n";
            fnt += "chars count=" + std::to_string(glyphs.size()) + "\n";
            // The offsets are 0 because the masks already contain the space above the glyph; width
            // and height include the outline.
            for (const auto& g : glyphs) {
                fnt += "char id=" + std::to_string(g.code) + " x=" + std::to_string(g.x) +
                       " y=" + std::to_string(g.y) + " width=" + std::to_string(g.w) +
                       " height=" + std::to_string(g.h) +
                       " xoffset=0 yoffset=0 xadvance=" + std::to_string(g.advance) + " page=0 chnl=15\n";
            }
            writeFile(fntPath, fnt);
            return;
        }
    }
}

}  // namespace assetgen
