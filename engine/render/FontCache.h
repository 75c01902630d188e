#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Singleton.h"

struct _TTF_Font;

namespace eng {

// Open TrueType fonts by file, size and outline width. Font names the game uses ("Arial",
// "fonts/arialbd.ttf") map onto the system's DejaVu Sans, bold when the name asks for it; a ".ttf"
// present in the resource tree is used as it is.
class FontCache {
public:
    static FontCache* getInstance();
    static void destroyInstance();

    static constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // The file a font name stands for: a resource ".ttf" when it exists, else DejaVu Sans (bold
    // when the name contains "bold" or ends in "bd" before its extension).
    static std::string resolve(const std::string& fontName);

    _TTF_Font* get(const std::string& fontName, int size, int outline = 0);  // null when unusable

private:
    friend class Singleton<FontCache>;
    FontCache() = default;
    ~FontCache();

    using Key = std::tuple<std::string, int, int>;
    std::map<Key, _TTF_Font*> fonts_;
    std::map<std::string, std::shared_ptr<Data>> fileBytes_;  // fonts read from the resource tree
    bool initialised_ = false;
};

}  // namespace eng
