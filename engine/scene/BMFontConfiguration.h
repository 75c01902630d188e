#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"

namespace eng {

// A bitmap font: glyph rectangles in one picture, from an AngelCode text ".fnt" file ("info",
// "common", "page", "char" and "kerning" lines) or from a char-map picture (a grid of equal cells).
class BMFontConfiguration {
public:
    struct Glyph {
        Rect rect;  // in the picture, pixels, y from the top
        float xOffset = 0.f, yOffset = 0.f, xAdvance = 0.f;
    };

    // Parsed once per path and kept; null (logged once) when the file is missing or has no glyphs.
    static std::shared_ptr<const BMFontConfiguration> load(const std::string& fntFile);
    static std::shared_ptr<const BMFontConfiguration> charMap(const std::string& picture, int itemWidth,
                                                              int itemHeight, int startChar);
    static void purgeCache();

    // The text of a ".fnt" file; the picture path is taken relative to fntPath's folder.
    bool parse(const std::string& text, const std::string& fntPath);

    float lineHeight = 0.f;
    float base = 0.f;
    std::string picture;  // resource path of page 0
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, float> kerning;

    const Glyph* glyph(uint32_t code) const {
        auto it = glyphs.find(code);
        return it == glyphs.end() ? nullptr : &it->second;
    }
    float kerningBetween(uint32_t first, uint32_t second) const {
        auto it = kerning.find({first, second});
        return it == kerning.end() ? 0.f : it->second;
    }
};

}  // namespace eng
