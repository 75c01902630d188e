#pragma once

// A drawn frame read back as RGBA rows (top row first), and the counts of its pixels by colour in a
// region: what a picture test checks a screen shows, a banner's colours or a ball's symbol.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng_test {

struct Rgb {
    uint8_t r, g, b;
};

// A box of a picture from (x0, y0) to (x1, y1), corners in picture rows (y down), x1 and y1 outside.
struct Box {
    int x0, y0, x1, y1;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    Rgb at(int x, int y) const {
        const uint8_t* p =
            &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // The pixels of the box, cut to the picture, that `pass` holds for.
    template <class Pass>
    int count(const Box& box, Pass pass) const {
        int n = 0;
        for (int y = std::max(0, box.y0); y < std::min(height, box.y1); ++y)
            for (int x = std::max(0, box.x0); x < std::min(width, box.x1); ++x) n += pass(at(x, y)) ? 1 : 0;
        return n;
    }
};

// A PNG the game wrote (a screenshot); empty when it cannot be read.
inline Picture readPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture picture;
    if (bytes.empty() ||
        !eng::Image::decode(bytes.data(), bytes.size(), picture.width, picture.height, picture.rgba))
        return Picture{};
    return picture;
}

// The frame on the GL surface as drawn last.
inline Picture screenPicture() {
    Picture picture;
    if (!eng::Renderer::getInstance()->readScreenPixels(picture.rgba, picture.width, picture.height))
        return {};
    return picture;
}

// Where a node's box is drawn in a picture of a screen `screenHeight` high (rows top down).
inline Box screenBox(const eng::Node* node, int screenHeight = 1280) {
    const eng::Vec2 low = node->convertToWorldSpace(eng::Vec2::ZERO);
    const eng::Vec2 high = node->convertToWorldSpace(eng::Vec2(node->getContentSize()));
    return {static_cast<int>(low.x), screenHeight - static_cast<int>(high.y), static_cast<int>(high.x),
            screenHeight - static_cast<int>(low.y)};
}

// Colour tests a region count is made of.
inline bool isWhite(Rgb c) {
    return c.r > 225 && c.g > 225 && c.b > 225;
}
inline bool isRed(Rgb c) {
    return c.r > 190 && c.g < 90 && c.b < 90;
}
inline bool isBlue(Rgb c) {
    return c.b > 190 && c.r < 100;
}
inline bool isYellow(Rgb c) {
    return c.r > 200 && c.g > 160 && c.b < 90;
}
inline bool isGreen(Rgb c) {
    return c.g > 150 && c.r < 120 && c.b < 120;
}
inline bool isPurple(Rgb c) {
    return c.r > 90 && c.b > 180 && c.g < 110;
}

}  // namespace eng_test
