#pragma once

#include <unordered_map>

#include "engine/render/RenderBackend.h"

namespace eng {

// The headless backend: draws nothing, but hands out handles and remembers texture sizes so that
// everything above it (sizes, frames, caches) behaves as with a real surface.
class NullBackend : public RenderBackend {
public:
    bool isNull() const override { return true; }

    uint32_t createTexture(int width, int height, const uint8_t* rgba) override;
    void updateTexture(uint32_t texture, int width, int height, const uint8_t* rgba) override;
    void deleteTexture(uint32_t texture) override;
    uint32_t createRenderTarget(int width, int height, uint32_t* colorTexture) override;
    void deleteRenderTarget(uint32_t target) override;
    void bindRenderTarget(uint32_t, int, int, int, int) override {}
    void setProjection(float, float, float, float) override {}
    void clear(const Color4F&) override {}
    void drawTriangles(const DrawState&, const V2F_C4B_T2F*, size_t, const uint16_t*, size_t) override {}
    void beginStencil(int, bool) override {}
    void beginClippedContent(int) override {}
    void endStencil(int) override {}
    bool readPixels(int, int, int, int, std::vector<uint8_t>&) override { return false; }

    size_t liveTextures() const { return textures_.size(); }

private:
    struct Dim {
        int w, h;
    };
    uint32_t next_ = 1;
    std::unordered_map<uint32_t, Dim> textures_;
    std::unordered_map<uint32_t, uint32_t> targets_;  // target -> its colour texture
};

}  // namespace eng
