#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// A decoded picture in memory as RGBA bytes (straight alpha, top row first). Files are read through
// the file layer, so the game's decode hook applies to every picture.
class Image : public Ref {
public:
    Image() = default;

    bool initWithImageFile(const std::string& path);  // false (and logged) when missing or broken
    bool initWithImageData(const uint8_t* bytes, size_t size);
    bool initWithRawData(const uint8_t* rgba, int width, int height);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const uint8_t* getData() const { return pixels_.data(); }
    size_t getDataLen() const { return pixels_.size(); }
    const std::string& getFilePath() const { return path_; }

    bool saveToFile(const std::string& fullPath) const;  // PNG

    // Decodes any picture SDL_image understands into RGBA; false when it cannot.
    static bool decode(const uint8_t* bytes, size_t size, int& width, int& height,
                       std::vector<uint8_t>& rgba);
    static bool savePNG(const std::string& fullPath, const uint8_t* rgba, int width, int height);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string path_;
};

}  // namespace eng
