#pragma once

#include <unordered_map>

#include "engine/render/RenderBackend.h"

namespace eng {

// The OpenGL ES 2.0 backend (GLSL ES 1.00). Needs a current context with 8-bit RGBA, 24-bit depth and
// 8-bit stencil; the host makes it (SDL2 window, or SDL's offscreen driver for headless pictures).
class GLBackend : public RenderBackend {
public:
    GLBackend() = default;
    ~GLBackend() override;

    // Compiles the shaders and makes the buffers; false (and logged) when the context cannot.
    bool init();

    bool isNull() const override { return false; }

    uint32_t createTexture(int width, int height, const uint8_t* rgba) override;
    void updateTexture(uint32_t texture, int width, int height, const uint8_t* rgba) override;
    void deleteTexture(uint32_t texture) override;
    uint32_t createRenderTarget(int width, int height, uint32_t* colorTexture) override;
    void deleteRenderTarget(uint32_t target) override;
    void bindRenderTarget(uint32_t target, int vpX, int vpY, int vpW, int vpH) override;
    void setProjection(float left, float bottom, float width, float height) override;
    void clear(const Color4F& color) override;
    void drawTriangles(const DrawState& state, const V2F_C4B_T2F* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount) override;
    void beginStencil(int level, bool inverted) override;
    void beginClippedContent(int level) override;
    void endStencil(int level) override;
    bool readPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) override;

private:
    struct Program {
        uint32_t id = 0;
        int proj = -1, texture = -1, alphaThreshold = -1;
    };
    struct Target {
        uint32_t fbo = 0, texture = 0, depthStencil = 0, stencil = 0;
    };
    bool buildProgram(Program& p, const char* fragmentSource);
    void fillViewportStencil();

    Program programs_[2];
    uint32_t vbo_ = 0, ibo_ = 0, white_ = 0;
    float proj_[4] = {1.f, 1.f, 0.f, 0.f};
    bool packedDepthStencil_ = false;
    bool ready_ = false;
    std::unordered_map<uint32_t, Target> targets_;
};

}  // namespace eng
