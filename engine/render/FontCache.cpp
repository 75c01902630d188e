/*
 * Opens SDL_ttf fonts on demand and keeps them open until the cache is destroyed, so repeated
 * requests share one handle. get() has resolve() reduce the name to a disk path or a "res:" name,
 * looks that up together with the size and outline, and only on a miss starts the library and
 * opens a font. The cache owns the handles it returns, so callers must not close them.
 */
#include "engine/render/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

FontCache* FontCache::getInstance() {
    return Singleton<FontCache>::get();
}

void FontCache::destroyInstance() {
    Singleton<FontCache>::destroy();
}

// Fonts must close before TTF_Quit, and fileBytes_ is destroyed only after this body, so in-memory
// fonts keep their bytes until they are closed.
FontCache::~FontCache() {
    for (auto& kv : fonts_) TTF_CloseFont(kv.second);
    fonts_.clear();
    if (initialised_) TTF_Quit();
}

std::string FontCache::resolve(const std::string& fontName) {
    const std::string l = lower(fontName);
    const bool isFile =
        l.size() > 4 && (l.compare(l.size() - 4, 4, ".ttf") == 0 || l.compare(l.size() - 4, 4, ".otf") == 0);
    if (isFile) {
        if (!fontName.empty() && fontName[0] == '/' && FileUtils::getInstance()->isFileExist(fontName))
            return fontName;
        std::string full = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!full.empty()) return "res:" + fontName;
    }
    // For "fonts/arialbd.ttf" with no such resource the stem becomes "arialbd", whose "bd" ending
    // gives kBold; "Arial" gives kRegular.
    std::string stem = l;
    const size_t slash = stem.rfind('/');
    if (slash != std::string::npos) stem = stem.substr(slash + 1);
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem = stem.substr(0, dot);
    const bool bold = stem.find("bold") != std::string::npos ||
                      (stem.size() > 2 && stem.compare(stem.size() - 2, 2, "bd") == 0);
    return bold ? kBold : kRegular;
}

_TTF_Font* FontCache::get(const std::string& fontName, int size, int outline) {
    if (size <= 0) size = 1;
    const std::string file = resolve(fontName);
    Key key{file, size, outline};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    if (!initialised_) {
        if (TTF_Init() != 0) {
            eng::log("FontCache: cannot start the font library: %s", TTF_GetError());
            return nullptr;
        }
        initialised_ = true;
    }
    TTF_Font* font = nullptr;
    if (file.compare(0, 4, "res:") == 0) {
        const std::string res = file.substr(4);
        // An open in-memory font goes on reading these bytes, so they stay in the map, shared by
        // every size and outline of the file.
        auto& bytes = fileBytes_[res];
        if (!bytes) bytes = std::make_shared<Data>(FileUtils::getInstance()->getDataFromFile(res));
        if (!bytes->isNull())
            font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->getBytes(), static_cast<int>(bytes->getSize())),
                                  1, size);
    } else {
        font = TTF_OpenFont(file.c_str(), size);
    }
    if (!font && file != kRegular) {
        static std::set<std::string> logged;
        if (logged.insert(file).second)
            eng::log("FontCache: cannot open font \"%s\", using DejaVu Sans", file.c_str());
        font = TTF_OpenFont(kRegular, size);
    }
    if (!font) {
        eng::log("FontCache: cannot open \"%s\": %s", kRegular, TTF_GetError());
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A fallback is stored under the requested key too, so the failed open is not retried.
    fonts_[key] = font;
    return font;
}

}  // namespace eng
