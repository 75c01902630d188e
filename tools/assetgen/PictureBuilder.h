#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "Canvas.h"

namespace assetgen {

// Draws one picture from its description: a size and a list of layers (rectangles, circles,
// ellipses, rings, polygons, stars, lines and text), each filled with a colour or a gradient and
// optionally outlined. A bad description throws with the file and the member path.
class PictureBuilder {
public:
    PictureBuilder(std::string sourceFile, std::string fontDir);

    Canvas build(const rapidjson::Value& desc, const std::string& where) const;

private:
    void drawLayer(Canvas& canvas, const rapidjson::Value& layer, const std::string& where) const;
    void drawText(Canvas& canvas, const rapidjson::Value& layer, const std::string& where) const;
    Paint paint(const rapidjson::Value& v, const std::string& where) const;
    [[noreturn]] void fail(const std::string& where, const std::string& message) const;

    std::string sourceFile_;
    std::string fontDir_;
};

}  // namespace assetgen
