/*
 * Builds a picture from a JSON description. build reads the size, optionally measures the text
 * layers to find a margin they need, then draws the layers in order onto one Canvas. A shape
 * becomes a distance function and a colour or gradient becomes a paint; text becomes alpha masks
 * from SDL_ttf. Everything is described in the picture's coordinates and moved by the frame's
 * offset when it meets the canvas. A wrong description throws, with the source file and the path
 * of the offending entry.
 */
#include "PictureBuilder.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace assetgen {

namespace {

struct Pt {
    float x, y;
};

// A pixel rectangle [x0, x1) x [y0, y1); empty when x1 <= x0.
struct Bounds {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Bounds moved(int dx, int dy) const {
        return empty() ? *this : Bounds{x0 + dx, y0 + dy, x1 + dx, y1 + dy};
    }
    // An empty rectangle adds nothing. Without these checks the default one at the origin would
    // stretch the result: joined with 5..9 it would give 0..9.
    Bounds joined(const Bounds& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// A paint described in the picture's coordinates, read in the canvas's.
Paint shifted(Paint p, float ox, float oy) {
    if (ox == 0.f && oy == 0.f) return p;
    // The offset is subtracted because the call comes in canvas coordinates: with a margin of 3,
    // canvas pixel 3.5 is the picture's 0.5.
    return [p, ox, oy](float x, float y) { return p(x - ox, y - oy); };
}

float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

Distance roundedRect(float x, float y, float w, float h, float r) {
    // Held to half the shorter side, so the inner box never turns inside out. A 100 x 40 rectangle
    // with radius 30 gets 20, which makes its ends half circles.
    r = std::min(r, std::min(w, h) * 0.5f);
    float cx = x + w * 0.5f, cy = y + h * 0.5f, hx = w * 0.5f - r, hy = h * 0.5f - r;
    return [=](float px, float py) {
        // How far the point lies beyond the inner box, whose sides are drawn in by the radius.
        // Outside, the two parts form a corner distance; inside, the nearer side counts. The
        // centre of a sharp 40 x 20 rectangle gives -20 and -10, so the result is -10.
        float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
        float outside = length(std::max(qx, 0.f), std::max(qy, 0.f));
        return outside + std::min(std::max(qx, qy), 0.f) - r;
    };
}

// Zero on the edge and negative inside. For a circle this is the true distance; otherwise it is
// scaled by the smaller radius: with radii 20 and 10, a point 30 out along the long axis gives
// (1.5 - 1) * 10 = 5. Both radii must be positive, as they are divisors.
Distance ellipse(float cx, float cy, float rx, float ry) {
    float k = std::min(rx, ry);
    return [=](float px, float py) {
        float nx = (px - cx) / rx, ny = (py - cy) / ry;
        return (length(nx, ny) - 1.f) * k;
    };
}

// The size of the result is the distance to the nearest edge and its sign comes from counting
// crossings of a ray to the right. An odd count is inside, so areas a self-crossing outline covers
// twice are holes.
Distance polygon(std::vector<Pt> pts) {
    return [pts](float px, float py) {
        float best = 1e30f;
        bool inside = false;
        // j starts at the last point, so the first edge handled is the one that closes the
        // polygon.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Pt& a = pts[j];
            const Pt& b = pts[i];
            float ex = b.x - a.x, ey = b.y - a.y, wx = px - a.x, wy = py - a.y;
            float len2 = ex * ex + ey * ey;
            // The nearest spot on the edge, held between its ends. Two equal points make an edge
            // without length, which is treated as its first point to avoid dividing by zero.
            float t = len2 > 0 ? std::min(1.f, std::max(0.f, (wx * ex + wy * ey) / len2)) : 0.f;
            best = std::min(best, length(wx - ex * t, wy - ey * t));
            // One end has to be above the point's height and the other not, so a horizontal edge
            // is skipped before the division by its height, and a corner shared by two edges is
            // not counted twice on the way through.
            if (((a.y > py) != (b.y > py)) && (px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x))
                inside = !inside;
        }
        return inside ? -best : best;
    };
}

// The distance to the segment less half the width, which gives round ends reaching half a width
// beyond both points. Equal points give a disc.
Distance capsule(Pt a, Pt b, float width) {
    return [=](float px, float py) {
        float ex = b.x - a.x, ey = b.y - a.y, wx = px - a.x, wy = py - a.y;
        float len2 = ex * ex + ey * ey;
        float t = len2 > 0 ? std::min(1.f, std::max(0.f, (wx * ex + wy * ey) / len2)) : 0.f;
        return length(wx - ex * t, wy - ey * t) - width * 0.5f;
    };
}

struct Stop {
    float t;
    Rgba c;
};

// Expects at least one stop, sorted by position. Before the first and after the last the end
// colours continue. Between stops at 0 and 0.5, t = 0.25 gives k = 0.5, halfway between the two
// colours, alpha included.
Rgba sampleStops(const std::vector<Stop>& stops, float t) {
    if (t <= stops.front().t) return stops.front().c;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].t) {
            const Stop& a = stops[i - 1];
            const Stop& b = stops[i];
            float k = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.f;
            return {a.c.r + (b.c.r - a.c.r) * k, a.c.g + (b.c.g - a.c.g) * k, a.c.b + (b.c.b - a.c.b) * k,
                    a.c.a + (b.c.a - a.c.a) * k};
        }
    }
    return stops.back().c;
}

}  // namespace

PictureBuilder::PictureBuilder(std::string sourceFile, std::string fontDir)
    : sourceFile_(std::move(sourceFile)), fontDir_(std::move(fontDir)) {}

// Does not return. The checks in this class rely on that and use the value right after them.
void PictureBuilder::fail(const std::string& where, const std::string& message) const {
    throw std::runtime_error(sourceFile_ + ": " + where + ": " + message);
}

namespace {
// A missing member and one of the wrong type both give the fallback; v has to be an object.
float num(const rapidjson::Value& v, const char* key, float fallback) {
    auto it = v.FindMember(key);
    return (it != v.MemberEnd() && it->value.IsNumber()) ? it->value.GetFloat() : fallback;
}
// On false, a and b keep their values. Callers use this both ways: they set defaults first and
// ignore the result, or treat false as an error when the pair is required.
bool pair(const rapidjson::Value& v, const char* key, float& a, float& b) {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd() || !it->value.IsArray() || it->value.Size() != 2 || !it->value[0].IsNumber() ||
        !it->value[1].IsNumber())
        return false;
    a = it->value[0].GetFloat();
    b = it->value[1].GetFloat();
    return true;
}
}  // namespace

Paint PictureBuilder::paint(const rapidjson::Value& v, const std::string& where) const {
    if (v.IsString()) {
        Rgba c;
        if (!parseColor(v.GetString(), c)) fail(where, std::string("bad colour \"") + v.GetString() + "\"");
        return [c](float, float) { return c; };
    }
    if (!v.IsObject()) fail(where, "a paint is a colour or a gradient");
    // With both kinds present the linear one is used.
    bool linear = v.HasMember("linear");
    const char* kind = linear ? "linear" : "radial";
    if (!v.HasMember(kind)) fail(where, "a gradient is \"linear\" or \"radial\"");
    const rapidjson::Value& g = v[kind];
    std::string gw = where + "/" + kind;
    if (!g.IsObject() || !g.HasMember("stops") || !g["stops"].IsArray() || g["stops"].Empty())
        fail(gw, "a gradient needs \"stops\"");
    std::vector<Stop> stops;
    for (const auto& s : g["stops"].GetArray()) {
        Stop st{};
        if (!s.IsArray() || s.Size() != 2 || !s[0].IsNumber() || !s[1].IsString() ||
            !parseColor(s[1].GetString(), st.c))
            fail(gw + "/stops", "each stop is [position, \"#colour\"]");
        st.t = s[0].GetFloat();
        stops.push_back(st);
    }
    // Stops may be listed in any order; sampleStops needs them ascending.
    std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.t < b.t; });
    if (linear) {
        float x0, y0, x1, y1;
        if (!pair(g, "from", x0, y0) || !pair(g, "to", x1, y1)) fail(gw, "needs \"from\" and \"to\"");
        // The position is projected onto the line between the two points, 0 at the first and 1 at
        // the second. From (0, 0) to (0, 100), y = 25 gives 2500 / 10000 = 0.25. The lower limit
        // on the squared length avoids a division by zero when the points coincide; t is then 0
        // everywhere.
        float dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-6f, dx * dx + dy * dy);
        return [=](float x, float y) { return sampleStops(stops, ((x - x0) * dx + (y - y0) * dy) / len2); };
    }
    float cx, cy;
    if (!pair(g, "center", cx, cy)) fail(gw, "needs \"center\"");
    // Kept above zero because the distance from the centre is divided by it; t reaches 1 at this
    // radius.
    float r = std::max(1e-3f, num(g, "radius", 1.f));
    return [=](float x, float y) { return sampleStops(stops, length(x - cx, y - cy) / r); };
}

void PictureBuilder::drawLayer(Canvas& canvas, const Frame& frame, const rapidjson::Value& layer,
                               const std::string& where) const {
    if (!layer.IsObject() || !layer.HasMember("shape") || !layer["shape"].IsString())
        fail(where, "a layer needs a \"shape\"");
    std::string shape = layer["shape"].GetString();
    if (shape == "text") return drawText(canvas, frame, layer, where);

    float W = frame.w, H = frame.h;
    Distance d;
    if (shape == "rect") {
        // Without "at" and "size" the rectangle covers the whole picture.
        float x = 0, y = 0, w = W, h = H;
        pair(layer, "at", x, y);
        pair(layer, "size", w, h);
        d = roundedRect(x, y, w, h, num(layer, "radius", 0.f));
    } else if (shape == "circle" || shape == "ellipse" || shape == "ring") {
        // The default is the largest centred circle that fits. "radius" replaces both radii, and
        // "radii", read after it, has the last word.
        float cx = W * 0.5f, cy = H * 0.5f, rx = std::min(W, H) * 0.5f, ry = rx;
        pair(layer, "center", cx, cy);
        if (layer.HasMember("radius")) rx = ry = num(layer, "radius", rx);
        pair(layer, "radii", rx, ry);
        if (rx <= 0 || ry <= 0) fail(where, "radius must be positive");
        d = ellipse(cx, cy, rx, ry);
        if (shape == "ring") {
            float bw = num(layer, "width", 2.f);
            Distance e = d;
            // Folds the distance around the middle of a band lying just inside the edge. With
            // width 4, a distance of -2 gives -2, the middle of the band, while 0 and -4 both give
            // 0, its two borders.
            d = [e, bw](float x, float y) { return std::fabs(e(x, y) + bw * 0.5f) - bw * 0.5f; };
        }
    } else if (shape == "polygon") {
        auto it = layer.FindMember("points");
        if (it == layer.MemberEnd() || !it->value.IsArray() || it->value.Size() < 3)
            fail(where, "a polygon needs three or more \"points\"");
        std::vector<Pt> pts;
        for (const auto& p : it->value.GetArray()) {
            if (!p.IsArray() || p.Size() != 2 || !p[0].IsNumber() || !p[1].IsNumber())
                fail(where + "/points", "each point is [x, y]");
            pts.push_back({p[0].GetFloat(), p[1].GetFloat()});
        }
        d = polygon(pts);
    } else if (shape == "star") {
        float cx = W * 0.5f, cy = H * 0.5f;
        pair(layer, "center", cx, cy);
        float outer = num(layer, "outer", std::min(W, H) * 0.5f), inner = num(layer, "inner", outer * 0.45f);
        // At least three tips, so the outline encloses an area.
        int n = std::max(3, int(num(layer, "points", 5)));
        float rot = num(layer, "rotation", 0.f) * float(M_PI) / 180.f;
        std::vector<Pt> pts;
        for (int i = 0; i < n * 2; ++i) {
            float r = (i % 2 == 0) ? outer : inner;
            // Tips and notches alternate at equal angles, 36 degrees apart for five tips. The
            // quarter turn taken off points the first tip upward, since y grows downward.
            float a = rot - float(M_PI) / 2 + float(M_PI) * i / n;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        d = polygon(pts);
    } else if (shape == "line") {
        Pt a{}, b{};
        if (!pair(layer, "from", a.x, a.y) || !pair(layer, "to", b.x, b.y))
            fail(where, "a line needs \"from\" and \"to\"");
        d = capsule(a, b, num(layer, "width", 2.f));
    } else {
        fail(where, "unknown shape \"" + shape + "\"");
    }

    // Shapes are described in the picture's own coordinates; the canvas may have a margin around it.
    const float ox = frame.ox, oy = frame.oy;
    Distance placed = [d, ox, oy](float x, float y) { return d(x - ox, y - oy); };
    // The fill goes first so that the outline, lying just inside the same edge, is drawn over it.
    if (layer.HasMember("fill")) canvas.fill(placed, shifted(paint(layer["fill"], where + "/fill"), ox, oy));
    if (layer.HasMember("outline")) {
        const rapidjson::Value& o = layer["outline"];
        if (!o.IsObject() || !o.HasMember("paint")) fail(where + "/outline", "needs \"width\" and \"paint\"");
        canvas.stroke(placed, num(o, "width", 2.f),
                      shifted(paint(o["paint"], where + "/outline/paint"), ox, oy));
    }
}

namespace {
// One rendered line of text as an alpha mask.
struct Mask {
    std::vector<uint8_t> a;
    int w = 0, h = 0;

    // The far side is one past the last pixel, so a single covered pixel at (3, 4) gives 3..4 by
    // 4..5. A mask without coverage gives an empty rectangle, which moved and joined pass over.
    Bounds opaque() const {  // the pixels with any coverage
        Bounds b;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (a[size_t(y) * w + x] != 0) b = b.joined({x, y, x + 1, y + 1});
        return b;
    }
};

// Returns an empty mask of size 0 when rendering or conversion fails, and drawing or measuring
// that has no effect.
Mask renderMask(TTF_Font* font, const std::string& text) {
    Mask m;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!s) return m;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return m;
    m.w = c->w;
    m.h = c->h;
    m.a.resize(size_t(m.w) * m.h);
    for (int y = 0; y < m.h; ++y) {
        // Rows are found by pitch, which may exceed four bytes per pixel; the mask itself is
        // packed without gaps.
        const uint8_t* row = static_cast<const uint8_t*>(c->pixels) + size_t(y) * c->pitch;
        for (int x = 0; x < m.w; ++x) m.a[size_t(y) * m.w + x] = row[x * 4 + 3];
    }
    SDL_FreeSurface(c);
    return m;
}
}  // namespace

struct PictureBuilder::TextPictures {
    Mask body, outer;                                  // outer is empty without an outline
    int bodyX = 0, bodyY = 0, outerX = 0, outerY = 0;  // top-left corners in the described picture

    // The outline's extent is joined in because it reaches beyond the body.
    Bounds bounds() const {
        Bounds b = body.opaque().moved(bodyX, bodyY);
        if (!outer.a.empty()) b = b.joined(outer.opaque().moved(outerX, outerY));
        return b;
    }
};

// Renders the text and places it, without drawing. build measures with it and drawText draws with
// it, so the margin is worked out from the same pixels that end up on the canvas.
PictureBuilder::TextPictures PictureBuilder::renderText(const Frame& frame, const rapidjson::Value& layer,
                                                        const std::string& where) const {
    if (!layer.HasMember("text") || !layer["text"].IsString()) fail(where, "a text layer needs \"text\"");
    std::string fontName =
        layer.HasMember("font") && layer["font"].IsString() ? layer["font"].GetString() : "DejaVuSans-Bold";
    int size = int(num(layer, "size", 32.f));
    std::string path = fontDir_ + "/" + fontName + ".ttf";
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) fail(where, "cannot open font " + path);
    float cx = frame.w * 0.5f, cy = frame.h * 0.5f;
    pair(layer, "center", cx, cy);
    std::string text = layer["text"].GetString();

    TextPictures t;
    t.body = renderMask(font, text);
    // Centres the mask on the given point and rounds to a whole pixel, as masks are not resampled:
    // centre 50 and width 41 give 29.5, placed at 30.
    t.bodyX = int(std::lround(cx - t.body.w * 0.5f));
    t.bodyY = int(std::lround(cy - t.body.h * 0.5f));
    if (layer.HasMember("outline")) {
        const rapidjson::Value& o = layer["outline"];
        if (!o.IsObject() || !o.HasMember("paint")) {
            // fail throws, so the font has to be closed before it.
            TTF_CloseFont(font);
            fail(where + "/outline", "needs \"width\" and \"paint\"");
        }
        // The outline is a setting of the font, so the same text is rendered a second time with
        // it, at least one pixel wide. That mask is larger and is centred on its own to stay
        // around the body.
        TTF_SetFontOutline(font, std::max(1, int(num(o, "width", 2.f))));
        t.outer = renderMask(font, text);
        TTF_SetFontOutline(font, 0);
        t.outerX = int(std::lround(cx - t.outer.w * 0.5f));
        t.outerY = int(std::lround(cy - t.outer.h * 0.5f));
    }
    TTF_CloseFont(font);
    return t;
}

void PictureBuilder::drawText(Canvas& canvas, const Frame& frame, const rapidjson::Value& layer,
                              const std::string& where) const {
    const TextPictures t = renderText(frame, layer, where);
    // build sets the offset from whole-pixel margins, so nothing is lost in the conversion.
    const int ox = int(frame.ox), oy = int(frame.oy);
    // The outline mask goes below the body.
    if (!t.outer.a.empty())
        canvas.blendMask(
            t.outer.a, t.outer.w, t.outer.h, t.outerX + ox, t.outerY + oy,
            shifted(paint(layer["outline"]["paint"], where + "/outline/paint"), frame.ox, frame.oy));
    Paint fill = layer.HasMember("fill") ? shifted(paint(layer["fill"], where + "/fill"), frame.ox, frame.oy)
                                         : Paint([](float, float) {
                                               return Rgba{1, 1, 1, 1};
                                           });
    canvas.blendMask(t.body.a, t.body.w, t.body.h, t.bodyX + ox, t.bodyY + oy, fill);
}

Canvas PictureBuilder::build(const rapidjson::Value& desc, const std::string& where, bool fitText) const {
    if (!desc.IsObject()) fail(where, "a picture is an object");
    float w, h;
    if (!pair(desc, "size", w, h) || w < 1 || h < 1) fail(where, "needs \"size\": [width, height]");
    // Fractions of a pixel are cut off, 100.7 becoming 100; the check above ensures at least one
    // pixel remains.
    Frame frame{float(int(w)), float(int(h))};
    auto layers = desc.FindMember("layers");
    if (layers != desc.MemberEnd() && !layers->value.IsArray()) fail(where + "/layers", "is a list");
    const bool hasLayers = layers != desc.MemberEnd();

    // The opaque extent of every text, in the described picture: the margin it needs beyond it.
    int marginX = 0, marginY = 0;
    if (hasLayers && fitText) {
        int i = 0;
        for (const auto& layer : layers->value.GetArray()) {
            // The index advances before a layer can be skipped, so an error path names the layer's
            // real place in the list.
            const std::string at = where + "/layers/" + std::to_string(i++);
            if (!layer.IsObject() || !layer.HasMember("shape") || !layer["shape"].IsString() ||
                std::string(layer["shape"].GetString()) != "text")
                continue;
            const Bounds b = renderText(frame, layer, at).bounds();
            if (b.empty()) continue;
            // Leaves one free pixel around the text. In a picture 100 wide, text from -3 to 105
            // needs 1 + 3 = 4 on the left and 105 + 1 - 100 = 6 on the right, so 6 is used. Text
            // well inside gives negative values and leaves the margin at 0.
            marginX = std::max({marginX, 1 - b.x0, b.x1 + 1 - int(frame.w)});
            marginY = std::max({marginY, 1 - b.y0, b.y1 + 1 - int(frame.h)});
        }
    }
    frame.ox = float(marginX);
    frame.oy = float(marginY);
    // The margin is added on both sides, even if one needs less, so the picture's centre remains
    // the centre of the canvas.
    Canvas canvas{int(frame.w) + 2 * marginX, int(frame.h) + 2 * marginY};
    if (hasLayers) {
        int i = 0;
        // Later layers lie over earlier ones.
        for (const auto& layer : layers->value.GetArray())
            drawLayer(canvas, frame, layer, where + "/layers/" + std::to_string(i++));
    }
    return canvas;
}

}  // namespace assetgen
