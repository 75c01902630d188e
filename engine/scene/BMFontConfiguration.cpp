/*
 * Builds bitmap-font tables, either by reading a text description line by line or by cutting a
 * picture into equal cells. Both loaders look in one shared cache first and store their result
 * there, failures included, so a broken font is not tried again until the cache is purged. Results
 * are handed out as shared pointers to const, as several users may hold the same one.
 */
#include "engine/scene/BMFontConfiguration.h"

#include <set>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Holds both kinds of font: text fonts under their path, char maps under a composed key such as
// "a.png#16x16@32".
std::map<std::string, std::shared_ptr<const BMFontConfiguration>>& cache() {
    static std::map<std::string, std::shared_ptr<const BMFontConfiguration>> c;
    return c;
}

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> pairsOf(const std::string& line) {
    std::map<std::string, std::string> out;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        // A word without '=' is no pair and is dropped; the tag that opens each line goes this
        // way.
        if (i >= n || line[i] != '=') {
            while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
            continue;
        }
        std::string key = line.substr(keyStart, i - keyStart);
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            size_t end = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line. The index then lands past the end,
            // which the loop condition handles.
            if (end == std::string::npos) end = n;
            value = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        // When a key is repeated, the last value wins.
        out[key] = value;
    }
    return out;
}

// Gives 0 both for a missing key and for text that does not start with a number.
float num(const std::map<std::string, std::string>& m, const char* key) {
    auto it = m.find(key);
    if (it == m.end()) return 0.f;
    return std::strtof(it->second.c_str(), nullptr);
}

// A character's code: a whole number from 0 to the last Unicode code point. Anything else (NaN, a
// negative or huge number) names no character, and its line is skipped.
bool codePoint(const std::map<std::string, std::string>& m, const char* key, uint32_t& out) {
    const float v = num(m, key);
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // It must precede the cast, since converting an out-of-range float to an integer is undefined.
    // The upper limit is below 2^24, so a float holds it exactly.
    if (!(v >= 0.f && v <= static_cast<float>(0x10FFFF))) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

// Tags must match exactly, so a "chars" count line is not taken for a "char" line, and unknown
// tags are ignored. A repeated character replaces the earlier one. Success only requires one
// glyph; metrics and picture may be absent.
bool BMFontConfiguration::parse(const std::string& text, const std::string& fntPath) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t sp = line.find_first_of(" \t");
        const std::string tag = line.substr(0, sp);
        if (tag == "common") {
            auto kv = pairsOf(line);
            lineHeight = num(kv, "lineHeight");
            base = num(kv, "base");
        } else if (tag == "page") {
            auto kv = pairsOf(line);
            // Only page 0 is used, and a page line without an id counts as page 0.
            if (num(kv, "id") == 0.f && kv.count("file")) {
                const size_t slash = fntPath.rfind('/');
                // With "fonts/a.fnt" and file "a.png" this gives "fonts/a.png"; without a slash in
                // the font path the file name stands alone.
                picture =
                    (slash == std::string::npos ? std::string() : fntPath.substr(0, slash + 1)) + kv["file"];
            }
        } else if (tag == "char") {
            auto kv = pairsOf(line);
            Glyph g;
            g.rect = Rect(num(kv, "x"), num(kv, "y"), num(kv, "width"), num(kv, "height"));
            g.xOffset = num(kv, "xoffset");
            g.yOffset = num(kv, "yoffset");
            g.xAdvance = num(kv, "xadvance");
            uint32_t id = 0;
            if (codePoint(kv, "id", id)) glyphs[id] = g;
        } else if (tag == "kerning") {
            auto kv = pairsOf(line);
            uint32_t first = 0, second = 0;
            if (codePoint(kv, "first", first) && codePoint(kv, "second", second))
                kerning[{first, second}] = num(kv, "amount");
        }
    }
    return !glyphs.empty();
}

std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::load(const std::string& fntFile) {
    auto& c = cache();
    auto it = c.find(fntFile);
    if (it != c.end()) return it->second;
    auto cfg = std::make_shared<BMFontConfiguration>();
    const std::string text = FileUtils::getInstance()->getStringFromFile(fntFile);
    if (text.empty() || !cfg->parse(text, fntFile)) {
        eng::log("BMFont: missing or broken font \"%s\"", fntFile.c_str());
        // Drops whatever was parsed, so null is what gets cached.
        cfg.reset();
    }
    c[fntFile] = cfg;
    return cfg;
}

// The cell size and first character are part of the key, so one picture can serve several
// differently cut fonts.
std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::charMap(const std::string& picture,
                                                                        int itemWidth, int itemHeight,
                                                                        int startChar) {
    const std::string key = picture + "#" + std::to_string(itemWidth) + "x" + std::to_string(itemHeight) +
                            "@" + std::to_string(startChar);
    auto& c = cache();
    auto it = c.find(key);
    if (it != c.end()) return it->second;
    std::shared_ptr<BMFontConfiguration> cfg;
    Texture2D* tex = TextureCache::getInstance()->addImage(picture);
    if (tex && itemWidth > 0 && itemHeight > 0) {
        cfg = std::make_shared<BMFontConfiguration>();
        cfg->picture = picture;
        cfg->lineHeight = static_cast<float>(itemHeight);
        cfg->base = static_cast<float>(itemHeight);
        // Integer division leaves out partial cells: a picture 100 wide with cells of 16 has 6
        // columns. A picture smaller than one cell yields a font without glyphs, not null.
        const int cols = tex->getPixelsWide() / itemWidth;
        const int rows = tex->getPixelsHigh() / itemHeight;
        for (int i = 0; i < cols * rows; ++i) {
            Glyph g;
            // Cells run left to right, then down. With 6 columns of 16x16 cells and startChar 32,
            // cell 8 is column 2, row 1, so its corner is (32, 16) and its code 40.
            g.rect =
                Rect(static_cast<float>((i % cols) * itemWidth), static_cast<float>((i / cols) * itemHeight),
                     static_cast<float>(itemWidth), static_cast<float>(itemHeight));
            g.xAdvance = static_cast<float>(itemWidth);
            cfg->glyphs[static_cast<uint32_t>(startChar + i)] = g;
        }
    } else {
        eng::log("BMFont: missing char map \"%s\"", picture.c_str());
    }
    c[key] = cfg;
    return cfg;
}

// Fonts still held elsewhere live on through their shared pointers; the next request builds a new
// object.
void BMFontConfiguration::purgeCache() {
    cache().clear();
}

}  // namespace eng
