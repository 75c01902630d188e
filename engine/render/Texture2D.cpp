/*
 * Turns straight-alpha pixels into premultiplied ones and uploads them through the renderer's
 * backend, or wraps a handle made elsewhere. Both init paths drop the previous handle first and
 * record the backend generation, which decides later whether the handle may still be deleted.
 */
#include "engine/render/Texture2D.h"

#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

namespace eng {

Texture2D::~Texture2D() {
    releaseHandle();
}

void Texture2D::releaseHandle() {
    Renderer* r = Renderer::getInstance();
    // A handle of a backend that has since been replaced is gone with it.
    if (owned_ && handle_ && r->getBackendGeneration() == generation_)
        r->getBackend()->deleteTexture(handle_);
    handle_ = 0;
    owned_ = false;
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    std::vector<uint8_t> px(image->getData(), image->getData() + image->getDataLen());
    // Scales colour by alpha, rounding to nearest: with alpha 1, a channel of 128 gives
    // (128+127)/255 = 1 and 127 gives 0. Opaque pixels would come out unchanged, so they are
    // skipped.
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        if (a == 255) continue;
        px[i] = static_cast<uint8_t>((px[i] * a + 127) / 255);
        px[i + 1] = static_cast<uint8_t>((px[i + 1] * a + 127) / 255);
        px[i + 2] = static_cast<uint8_t>((px[i + 2] * a + 127) / 255);
    }
    if (path_.empty()) path_ = image->getFilePath();
    return initWithData(px.data(), image->getWidth(), image->getHeight(), true);
}

bool Texture2D::initWithData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (width <= 0 || height <= 0) return false;
    // Must run before generation_ is overwritten, because the release compares it with the current
    // backend.
    releaseHandle();
    Renderer* r = Renderer::getInstance();
    handle_ = r->getBackend()->createTexture(width, height, rgba);
    generation_ = r->getBackendGeneration();
    owned_ = true;
    width_ = width;
    height_ = height;
    premultiplied_ = premultiplied;
    return handle_ != 0;
}

void Texture2D::initWithHandle(uint32_t handle, int width, int height) {
    releaseHandle();
    handle_ = handle;
    generation_ = Renderer::getInstance()->getBackendGeneration();
    // Not owned, so a later release only forgets the handle.
    owned_ = false;
    width_ = width;
    height_ = height;
    premultiplied_ = true;
}

}  // namespace eng
