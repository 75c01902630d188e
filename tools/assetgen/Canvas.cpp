/*
 * Draws into a grid of floating-point RGBA pixels with straight alpha. Shapes, masks and other
 * canvases are all reduced to a colour and a coverage per pixel and pass through blend, which lays
 * them over what is there, so the order of calls decides what ends up on top. The callers of blend
 * keep to the canvas bounds, since blend does not check them. extrude copies pixels without
 * blending and belongs after the drawing it should repeat. rgba8 turns the result into bytes.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assetgen {

namespace {
float clamp01(float v) {
    return std::min(1.f, std::max(0.f, v));
}
// Turns a distance into coverage over a ramp one pixel wide: 1 at -0.5 and further inside, 0.5 on
// the edge, 0 from 0.5 outward.
float coverageOf(float d) {
    return clamp01(0.5f - d);
}
}  // namespace

// Sizes below 1 become 1. The pixel count uses the clamped members, which works because they are
// declared before pixels_. The picture starts fully transparent.
Canvas::Canvas(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(size_t(width_) * height_) {}

void Canvas::blend(int x, int y, const Rgba& c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0.f) return;
    Rgba& d = pixels_[size_t(y) * width_ + x];
    // Source-over for straight alpha: the colours are weighted by alpha and divided by the
    // resulting alpha. Half-covered red on an empty pixel gives alpha 0.5 and red 1, not a
    // darkened 0.5.
    float outA = a + d.a * (1.f - a);
    if (outA <= 0.f) return;
    d.r = (c.r * a + d.r * d.a * (1.f - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1.f - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1.f - a)) / outA;
    d.a = outA;
}

void Canvas::fill(const Distance& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float cov = coverageOf(shape(px, py));
            if (cov > 0.f) blend(x, y, paint(px, py), cov);
        }
    }
}

void Canvas::stroke(const Distance& shape, float width, const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = shape(px, py);
            // The shape's coverage minus that of the same shape shrunk by width. With width 2, a
            // pixel at -1 gives 1 - 0 = 1 and one at -3 gives 1 - 1 = 0.
            float cov = coverageOf(d) - coverageOf(d + width);
            if (cov > 0.f) blend(x, y, paint(px, py), cov);
        }
    }
}

void Canvas::blendMask(const std::vector<uint8_t>& mask, int maskW, int maskH, int x0, int y0,
                       const Paint& paint) {
    for (int my = 0; my < maskH; ++my) {
        int y = y0 + my;
        if (y < 0 || y >= height_) continue;
        for (int mx = 0; mx < maskW; ++mx) {
            int x = x0 + mx;
            if (x < 0 || x >= width_) continue;
            // The mask is read with maskW as its row length, so the vector must hold at least
            // maskW * maskH bytes. Parts that fall outside the canvas are skipped.
            float cov = mask[size_t(my) * maskW + mx] / 255.f;
            if (cov > 0.f) blend(x, y, paint(x + 0.5f, y + 0.5f), cov);
        }
    }
}

void Canvas::blendCanvas(const Canvas& other, int x0, int y0) {
    for (int oy = 0; oy < other.height_; ++oy) {
        int y = y0 + oy;
        if (y < 0 || y >= height_) continue;
        for (int ox = 0; ox < other.width_; ++ox) {
            int x = x0 + ox;
            if (x < 0 || x >= width_) continue;
            blend(x, y, other.pixels_[size_t(oy) * other.width_ + ox], 1.f);
        }
    }
}

void Canvas::extrude(int x0, int y0, int w, int h, int border) {
    if (w <= 0 || h <= 0) return;
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
    for (int y = y0 - border; y < y0 + h + border; ++y) {
        if (y < 0 || y >= height_) continue;
        for (int x = x0 - border; x < x0 + w + border; ++x) {
            if (x < 0 || x >= width_ || (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h)) continue;
            // The nearest pixel of the rectangle, so corners of the border repeat the corner
            // pixel. Sources lie inside the rectangle and writes outside it, so no copied pixel is
            // read again.
            int sx = clamp(x, x0, x0 + w - 1), sy = clamp(y, y0, y0 + h - 1);
            if (sx < 0 || sx >= width_ || sy < 0 || sy >= height_) continue;
            pixels_[size_t(y) * width_ + x] = pixels_[size_t(sy) * width_ + sx];
        }
    }
}

std::vector<uint8_t> Canvas::rgba8() const {
    std::vector<uint8_t> out(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Rgba& p = pixels_[i];
        // Clamped before the cast, which could not hold a value beyond 0 to 255, and rounded to
        // the nearest: 0.5 becomes 128.
        out[i * 4 + 0] = uint8_t(std::lround(clamp01(p.r) * 255.f));
        out[i * 4 + 1] = uint8_t(std::lround(clamp01(p.g) * 255.f));
        out[i * 4 + 2] = uint8_t(std::lround(clamp01(p.b) * 255.f));
        out[i * 4 + 3] = uint8_t(std::lround(clamp01(p.a) * 255.f));
    }
    return out;
}

bool parseColor(const std::string& text, Rgba& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    // A colour without alpha is made opaque by adding the last byte: #ff8000 becomes ff8000ff. On
    // the failing returns above, out is left as it was.
    if (text.size() == 7) v = (v << 8) | 0xFF;
    out.r = ((v >> 24) & 0xFF) / 255.f;
    out.g = ((v >> 16) & 0xFF) / 255.f;
    out.b = ((v >> 8) & 0xFF) / 255.f;
    out.a = (v & 0xFF) / 255.f;
    return true;
}

}  // namespace assetgen
