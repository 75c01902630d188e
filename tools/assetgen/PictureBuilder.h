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

    // With `fitText` (the language pictures), a text layer whose glyphs, with their outline, would
    // reach the picture's edge grows the picture evenly on every side that needs it, so one clear
    // pixel stays around the text and the text keeps its place at the picture's centre. Without
    // it the picture keeps its size (digit pictures are drawn tight for their spacing).
    Canvas build(const rapidjson::Value& desc, const std::string& where, bool fitText = false) const;

private:
    // Where the described picture lies in the canvas drawn: its size, and the margin added on the
    // left and at the top.
    struct Frame {
        float w, h;
        float ox = 0.f, oy = 0.f;
    };
    struct TextPictures;  // one text layer rendered: its glyphs and their outline

    void drawLayer(Canvas& canvas, const Frame& frame, const rapidjson::Value& layer,
                   const std::string& where) const;
    void drawText(Canvas& canvas, const Frame& frame, const rapidjson::Value& layer,
                  const std::string& where) const;
    TextPictures renderText(const Frame& frame, const rapidjson::Value& layer,
                            const std::string& where) const;
    Paint paint(const rapidjson::Value& v, const std::string& where) const;
    [[noreturn]] void fail(const std::string& where, const std::string& message) const;

    std::string sourceFile_;
    std::string fontDir_;
};

}  // namespace assetgen
