/*
 * Turns encoded pictures into tightly packed RGBA rows through SDL_image and writes such rows back
 * out as PNG. File and memory input both end in decode, which fills the size and pixels together,
 * while raw input skips it and is copied as given. The PNG writer works on a caller's buffer, so
 * it serves an Image and loose pixels alike. Both directions pass through the same one-time loader
 * setup.
 */
#include "engine/render/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {
// The once_flag lets several threads decode at once while the setup still runs a single time.
void initLoaders() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}
}  // namespace

bool Image::decode(const uint8_t* bytes, size_t size, int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!bytes || size == 0) return false;
    initLoaders();
    // The stream reads straight from bytes without copying them, so the buffer must stay valid
    // until loading ends.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return false;
    // The 1 hands the stream over: SDL_image closes it even when loading fails, so rw needs no
    // cleanup here.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    // RGBA32 means R, G, B, A in byte order on either endianness, whatever format the file held.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!conv) return false;
    // The outputs are written from here on only, so a failed decode leaves the caller's earlier
    // size and pixels as they were.
    width = conv->w;
    height = conv->h;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    SDL_LockSurface(conv);
    // SDL may pad its rows, so each is read at pitch but stored at width * 4: in a 3-pixel-wide
    // picture row 1 lands at byte 12.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * width * 4],
                    static_cast<uint8_t*>(conv->pixels) + y * conv->pitch, static_cast<size_t>(width) * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    // The path is kept even when reading or decoding then fails.
    path_ = path;
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) {
        eng::log("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    if (!decode(data.getBytes(), data.getSize(), width_, height_, pixels_)) {
        eng::log("Image: cannot decode \"%s\"", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const uint8_t* bytes, size_t size) {
    return decode(bytes, size, width_, height_, pixels_);
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    pixels_.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    return true;
}

bool Image::saveToFile(const std::string& fullPath) const {
    return savePNG(fullPath, pixels_.data(), width_, height_);
}

bool Image::savePNG(const std::string& fullPath, const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    initLoaders();
    // The surface borrows rgba instead of copying it; freeing the surface leaves the pixels with
    // the caller.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    int rc = IMG_SavePNG(s, fullPath.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) eng::log("Image: cannot write \"%s\": %s", fullPath.c_str(), IMG_GetError());
    return rc == 0;
}

}  // namespace eng
