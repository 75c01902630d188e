#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace eng {

// What the renderer needs from a drawing API: textures, render targets, batched triangles and
// stencil clipping. Handles are plain numbers; 0 means "none" (for targets: the window surface).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual bool isNull() const = 0;

    virtual uint32_t createTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void updateTexture(uint32_t texture, int width, int height, const uint8_t* rgba) = 0;
    virtual void deleteTexture(uint32_t texture) = 0;

    // A framebuffer with a colour texture and depth + stencil; the texture is owned by the target.
    virtual uint32_t createRenderTarget(int width, int height, uint32_t* colorTexture) = 0;
    virtual void deleteRenderTarget(uint32_t target) = 0;
    // Binds a target and maps design units: x in [left, left+width], y in [bottom, bottom+height]
    // onto the viewport (pixels).
    virtual void bindRenderTarget(uint32_t target, int vpX, int vpY, int vpW, int vpH) = 0;
    virtual void setProjection(float left, float bottom, float width, float height) = 0;

    virtual void clear(const Color4F& color) = 0;
    virtual void drawTriangles(const DrawState& state, const V2F_C4B_T2F* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount) = 0;

    // Stencil clipping, one stencil bit per nesting level (level 0 is the outermost clip).
    virtual void beginStencil(int level, bool inverted) = 0;  // what is drawn next writes the bit
    virtual void beginClippedContent(int level) = 0;          // what is drawn next is clipped
    virtual void endStencil(int level) = 0;                   // back to the enclosing level's clip

    // Reads the bound target's pixels as RGBA rows, top row first. False when nothing can be read.
    virtual bool readPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) = 0;
};

}  // namespace eng
