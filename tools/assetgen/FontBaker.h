#pragma once

#include <rapidjson/document.h>

#include <string>

namespace assetgen {

// Renders the characters of a bitmap font from a DejaVu face into one picture and writes the
// AngelCode text ".fnt" that describes every glyph's place, offset and advance.
class FontBaker {
public:
    FontBaker(std::string sourceFile, std::string fontDir);
    void bake(const rapidjson::Value& desc, const std::string& fntPath) const;

private:
    std::string sourceFile_;
    std::string fontDir_;
};

}  // namespace assetgen
