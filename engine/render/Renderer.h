#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Singleton.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class Node;
class Texture2D;

// Draws the scene: nodes hand it textured triangles in world (design) units while they are
// visited, and it batches consecutive ones that share texture, blend and shader into one draw
// call. It also keeps the clip (stencil) and render-target stacks. One instance, made on first use
// with the headless backend until the host installs a real one.
class Renderer {
public:
    static Renderer* getInstance();
    static void destroyInstance();

    void setBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend* getBackend() const { return backend_.get(); }
    uint32_t getBackendGeneration() const { return generation_; }
    bool isHeadless() const { return backend_->isNull(); }

    // The window surface: its size in pixels, the viewport (pixels, origin bottom-left) where the
    // design area is shown, and the design area's size.
    void setScreen(int pixelWidth, int pixelHeight, const Rect& viewport, const Size& designSize);
    int getScreenWidth() const { return screenW_; }
    int getScreenHeight() const { return screenH_; }
    const Size& getDesignSize() const { return design_; }

    // One frame: clear, visit the root from the identity transform, flush.
    void drawScene(Node* root, const Color4F& clearColor = Color4F(0.f, 0.f, 0.f, 1.f));
    void beginFrame(const Color4F& clearColor);
    void endFrame();

    void drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const BlendFunc& blend);
    void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, const BlendFunc& blend);
    void flush();

    // Grey drawing for a node and everything drawn inside it.
    void pushGrey() { ++grey_; }
    void popGrey() {
        if (grey_ > 0) --grey_;
    }
    bool isGrey() const { return grey_ > 0; }

    // Clipping: what is drawn between beginClipStencil and beginClipContent shapes the clip (only
    // pixels above the alpha threshold count; 1 means the whole geometry); what is drawn after it
    // shows only inside the shape (outside it when inverted), until endClip.
    void beginClipStencil(float alphaThreshold, bool inverted);
    void beginClipContent();
    void endClip();
    int getClipDepth() const { return static_cast<int>(clips_.size()); }

    // Render targets: draw into a framebuffer of the given size (design units = pixels there).
    void pushRenderTarget(uint32_t target, int width, int height);
    void popRenderTarget();
    void clearTarget(const Color4F& color);
    bool readTargetPixels(int width, int height, std::vector<uint8_t>& rgba);  // the bound target

    // The window surface after a frame, RGBA rows top first; false on the headless backend.
    bool readScreenPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    unsigned getDrawCalls() const { return lastDrawCalls_; }  // in the last finished frame
    unsigned getDrawCallsSoFar() const { return drawCalls_; }
    size_t getVerticesDrawn() const { return lastVertices_; }

private:
    friend class Singleton<Renderer>;
    Renderer();
    void setState(const DrawState& s);
    uint32_t handleOf(Texture2D* texture) const;

    struct Target {
        uint32_t id;
        int w, h;
        size_t clipBase;
    };
    struct Clip {
        float alphaThreshold;
        bool inverted;
    };

    std::unique_ptr<RenderBackend> backend_;
    uint32_t generation_ = 1;
    int screenW_ = 0, screenH_ = 0;
    Rect viewport_;
    Size design_;

    std::vector<V2F_C4B_T2F> vertices_;
    std::vector<uint16_t> indices_;
    DrawState state_;
    int grey_ = 0;
    float stencilThreshold_ = 1.f;
    bool inStencil_ = false;
    bool discardDraws_ = false;  // the stencil of a clip nested deeper than the stencil has bits
    std::vector<Clip> clips_;
    std::vector<Target> targets_;
    size_t clipBase_ = 0;

    unsigned drawCalls_ = 0, lastDrawCalls_ = 0;
    size_t vertexCount_ = 0, lastVertices_ = 0;
};

}  // namespace eng
