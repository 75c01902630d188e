#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// What a shape is filled with: a function of the pixel centre, so solid colours and gradients look
// the same to the shapes.
using Paint = std::function<Rgba(float x, float y)>;

// Signed distance from a pixel centre to a shape's edge: negative inside.
using Distance = std::function<float(float x, float y)>;

// An RGBA picture being drawn: shapes are given as distance functions so every edge is smoothed
// over one pixel, and each one is laid over what is already there.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void fill(const Distance& shape, const Paint& paint);
    // A band `width` wide just inside the shape's edge.
    void stroke(const Distance& shape, float width, const Paint& paint);
    // Lays a coverage mask (one byte per pixel, row by row) at (x, y), tinted by the paint.
    void blendMask(const std::vector<uint8_t>& mask, int maskW, int maskH, int x, int y, const Paint& paint);
    // Lays another picture at (x, y).
    void blendCanvas(const Canvas& other, int x, int y);
    // Repeats the edge pixels of the rectangle (x, y, w, h) `border` pixels outward, so filtering
    // at the rectangle's edge samples its own colours rather than whatever lies beside it.
    void extrude(int x, int y, int w, int h, int border);

    // 8-bit straight-alpha RGBA, row by row from the top.
    std::vector<uint8_t> rgba8() const;

private:
    void blend(int x, int y, const Rgba& c, float coverage);

    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

bool parseColor(const std::string& text, Rgba& out);  // "#rrggbb" or "#rrggbbaa"

}  // namespace assetgen
