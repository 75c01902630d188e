#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Image;

// A picture on the drawing surface. Reference counted: sprites retain the textures they show, so
// removing one from the cache never frees a texture still on screen. Pixels are kept premultiplied.
class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;

    bool initWithImage(const Image* image);  // premultiplies the image's straight alpha
    bool initWithData(const uint8_t* rgba, int width, int height, bool premultiplied);
    // Wraps a texture owned by someone else (a render target's colour buffer).
    void initWithHandle(uint32_t handle, int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    uint32_t getName() const { return handle_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }

    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

private:
    void releaseHandle();

    uint32_t handle_ = 0;
    uint32_t generation_ = 0;  // the backend that made the handle
    bool owned_ = false;
    bool premultiplied_ = true;
    int width_ = 0, height_ = 0;
    std::string path_;
};

}  // namespace eng
