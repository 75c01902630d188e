/*
 * Keeps the bookkeeping of textures and render targets without any drawing. Textures and targets
 * take their handles from one counter, and a target records the texture made for it so that both
 * go away together.
 */
#include "engine/render/NullBackend.h"

namespace eng {

uint32_t NullBackend::createTexture(int width, int height, const uint8_t*) {
    // Counting starts at 1, which leaves 0 free for "none". A first createRenderTarget gives
    // texture 1 and target 2.
    uint32_t id = next_++;
    textures_[id] = {width, height};
    return id;
}

void NullBackend::updateTexture(uint32_t texture, int width, int height, const uint8_t*) {
    auto it = textures_.find(texture);
    // An unknown handle is ignored, not added.
    if (it != textures_.end()) it->second = {width, height};
}

void NullBackend::deleteTexture(uint32_t texture) {
    textures_.erase(texture);
}

uint32_t NullBackend::createRenderTarget(int width, int height, uint32_t* colorTexture) {
    uint32_t tex = createTexture(width, height, nullptr);
    uint32_t id = next_++;
    targets_[id] = tex;
    if (colorTexture) *colorTexture = tex;
    return id;
}

void NullBackend::deleteRenderTarget(uint32_t target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    textures_.erase(it->second);
    targets_.erase(it);
}

}  // namespace eng
