/*
 * Collects textured triangles into one vertex and index batch and passes it to the backend
 * whenever something the batch depends on changes. Draw calls build a DrawState and append to the
 * batch; clip, target, clear and readback calls flush first, because queued triangles belong to
 * the state in force when they were queued. Clips and render targets are stacks, and clipBase_
 * marks where the current target's own clips begin. Drawing belongs between beginFrame, which
 * resets both stacks, and endFrame, which sends the last batch.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Singleton.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
// A multiple of four, so 16383 quads fill a batch exactly and the highest index is 65531.
constexpr size_t kMaxBatchVertices = 65532;  // indices are 16-bit
}  // namespace

Renderer* Renderer::getInstance() {
    return Singleton<Renderer>::get();
}

void Renderer::destroyInstance() {
    Singleton<Renderer>::destroy();
}

// The null backend is there from the start, so backend_ is never null. The reserves hold 1024
// quads: 4 vertices and 6 indices each.
Renderer::Renderer() : backend_(std::make_unique<NullBackend>()) {
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

void Renderer::setBackend(std::unique_ptr<RenderBackend> backend) {
    // Queued triangles carry the old backend's texture handles, so they must go out before it is
    // replaced.
    flush();
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
    // Handles from the previous backend mean nothing to the new one; the changed number lets their
    // holders notice.
    ++generation_;
}

// Only stores the values; the backend gets them when the window is next bound, as in beginFrame.
void Renderer::setScreen(int pixelWidth, int pixelHeight, const Rect& viewport, const Size& designSize) {
    screenW_ = pixelWidth;
    screenH_ = pixelHeight;
    viewport_ = viewport;
    design_ = designSize;
}

void Renderer::drawScene(Node* root, const Color4F& clearColor) {
    beginFrame(clearColor);
    if (root) root->visit(this, AffineTransform::IDENTITY, 0);
    endFrame();
}

void Renderer::beginFrame(const Color4F& clearColor) {
    drawCalls_ = 0;
    vertexCount_ = 0;
    grey_ = 0;
    clips_.clear();
    targets_.clear();
    clipBase_ = 0;
    inStencil_ = false;
    discardDraws_ = false;
    // The whole window is bound for the clear, then the viewport is narrowed to the area that
    // shows the design.
    backend_->bindRenderTarget(0, 0, 0, screenW_, screenH_);
    backend_->clear(clearColor);
    backend_->bindRenderTarget(0, static_cast<int>(viewport_.origin.x), static_cast<int>(viewport_.origin.y),
                               static_cast<int>(viewport_.size.width),
                               static_cast<int>(viewport_.size.height));
    backend_->setProjection(0.f, 0.f, design_.width, design_.height);
}

void Renderer::endFrame() {
    flush();
    while (!clips_.empty()) endClip();
    // Copied after the last flush, so the getters report a complete frame while the next one is
    // being counted.
    lastDrawCalls_ = drawCalls_;
    lastVertices_ = vertexCount_;
}

uint32_t Renderer::handleOf(Texture2D* texture) const {
    return texture ? texture->getName() : 0;
}

void Renderer::setState(const DrawState& s) {
    if (s != state_) {
        // The flush must come before the assignment, since it draws the queued triangles with
        // state_.
        flush();
        state_ = s;
    }
}

void Renderer::drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count,
                         const BlendFunc& blend) {
    if (!quads || count == 0 || discardDraws_) return;
    DrawState s;
    s.texture = handleOf(texture);
    s.blend = blend;
    s.shader = grey_ > 0 ? ShaderKind::Grey : ShaderKind::Default;
    // The caller's alpha threshold applies only while a clip shape is drawn; ordinary content uses
    // 1, which discards nothing.
    s.alphaThreshold = inStencil_ ? stencilThreshold_ : 1.f;
    setState(s);
    for (size_t i = 0; i < count; ++i) {
        // Checked per quad, so a long run splits over several batches; base is taken afterwards
        // and restarts at 0.
        if (vertices_.size() + 4 > kMaxBatchVertices) flush();
        const uint16_t base = static_cast<uint16_t>(vertices_.size());
        vertices_.push_back(quads[i].bl);
        vertices_.push_back(quads[i].br);
        vertices_.push_back(quads[i].tl);
        vertices_.push_back(quads[i].tr);
        // Two triangles sharing the br-tl diagonal: with base 8 the indices are 8, 9, 10 and 10,
        // 9, 11.
        const uint16_t idx[6] = {base,
                                 static_cast<uint16_t>(base + 1),
                                 static_cast<uint16_t>(base + 2),
                                 static_cast<uint16_t>(base + 2),
                                 static_cast<uint16_t>(base + 1),
                                 static_cast<uint16_t>(base + 3)};
        indices_.insert(indices_.end(), idx, idx + 6);
    }
}

void Renderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, size_t vertexCount,
                             const uint16_t* indices, size_t indexCount, const BlendFunc& blend) {
    // A mesh is never split, so one too large for a single batch is dropped whole.
    if (discardDraws_ || !vertices || vertexCount == 0 || !indices || indexCount == 0 ||
        vertexCount > kMaxBatchVertices)
        return;
    DrawState s;
    s.texture = handleOf(texture);
    s.blend = blend;
    s.shader = grey_ > 0 ? ShaderKind::Grey : ShaderKind::Default;
    s.alphaThreshold = inStencil_ ? stencilThreshold_ : 1.f;
    setState(s);
    if (vertices_.size() + vertexCount > kMaxBatchVertices) flush();
    const uint16_t base = static_cast<uint16_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) continue;  // a bad index would read past the batch
        // The mesh's own indices start at 0 and are shifted to its place in the batch: index 2
        // after 8 queued vertices becomes 10.
        indices_.push_back(static_cast<uint16_t>(base + indices[i]));
    }
    // Keep whole triangles only.
    indices_.resize(indices_.size() - indices_.size() % 3);
}

void Renderer::flush() {
    // Vertices that no index refers to draw nothing, so they are dropped without counting a draw
    // call.
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    backend_->drawTriangles(state_, vertices_.data(), vertices_.size(), indices_.data(), indices_.size());
    ++drawCalls_;
    vertexCount_ += vertices_.size();
    vertices_.clear();
    indices_.clear();
}

void Renderer::beginClipStencil(float alphaThreshold, bool inverted) {
    flush();
    // Levels count from the current target's first clip: with two clips open outside it, clipBase_
    // is 2 and the next clip gets level 0.
    const int level = static_cast<int>(clips_.size() - clipBase_);
    // Pushed even when too deep for the stencil, so that each endClip still matches its begin.
    clips_.push_back({alphaThreshold, inverted});
    if (level >= 8) {
        // The stencil has 8 bits: a deeper clip draws its content unclipped and its stencil not at all.
        discardDraws_ = true;
        return;
    }
    backend_->beginStencil(level, inverted);
    stencilThreshold_ = alphaThreshold;
    inStencil_ = true;
}

void Renderer::beginClipContent() {
    // Sends the shape while the backend is still writing the stencil; later it would be drawn as
    // content.
    flush();
    discardDraws_ = false;
    inStencil_ = false;
    stencilThreshold_ = 1.f;
    const int level = static_cast<int>(clips_.size() - clipBase_) - 1;
    if (level >= 0 && level < 8) backend_->beginClippedContent(level);
}

void Renderer::endClip() {
    // Stops at clipBase_, so code drawing into a target cannot close clips opened outside it.
    if (clips_.size() <= clipBase_) return;
    flush();
    discardDraws_ = false;
    inStencil_ = false;
    stencilThreshold_ = 1.f;
    const int level = static_cast<int>(clips_.size() - clipBase_) - 1;
    clips_.pop_back();
    // Levels from 8 up never touched the stencil, so there is nothing to undo.
    if (level < 8) backend_->endStencil(level);
}

void Renderer::pushRenderTarget(uint32_t target, int width, int height) {
    flush();
    if (inStencil_) inStencil_ = false;
    // Saves the outer clipBase_ for popRenderTarget before it moves up to the present depth.
    targets_.push_back({target, width, height, clipBase_});
    clipBase_ = clips_.size();
    // Ends the outer clipping, which must not cut what is drawn into the new target.
    backend_->endStencil(0);
    backend_->bindRenderTarget(target, 0, 0, width, height);
    backend_->setProjection(0.f, 0.f, static_cast<float>(width), static_cast<float>(height));
}

void Renderer::popRenderTarget() {
    if (targets_.empty()) return;
    // The last batch and any clips left open belong to the inner target, so both are finished
    // before another is bound.
    flush();
    while (clips_.size() > clipBase_) endClip();
    Target t = targets_.back();
    targets_.pop_back();
    clipBase_ = t.clipBase;
    // An empty stack means the window is next, with its viewport and design units; otherwise the
    // outer target's pixel size serves for both.
    if (targets_.empty()) {
        backend_->bindRenderTarget(
            0, static_cast<int>(viewport_.origin.x), static_cast<int>(viewport_.origin.y),
            static_cast<int>(viewport_.size.width), static_cast<int>(viewport_.size.height));
        backend_->setProjection(0.f, 0.f, design_.width, design_.height);
    } else {
        const Target& up = targets_.back();
        backend_->bindRenderTarget(up.id, 0, 0, up.w, up.h);
        backend_->setProjection(0.f, 0.f, static_cast<float>(up.w), static_cast<float>(up.h));
    }
    // The enclosing clips of the outer target apply again.
    const size_t depth = clips_.size() - clipBase_;
    // Re-enabling the innermost level is enough to resume: three open clips give level 2.
    if (depth > 0 && depth <= 8) backend_->beginClippedContent(static_cast<int>(depth) - 1);
}

void Renderer::clearTarget(const Color4F& color) {
    // Keeps earlier draws under the clear; flushed later, they would appear on top of it.
    flush();
    backend_->clear(color);
}

bool Renderer::readTargetPixels(int width, int height, std::vector<uint8_t>& rgba) {
    // Queued triangles are not in the surface yet and would be absent from the picture.
    flush();
    return backend_->readPixels(0, 0, width, height, rgba);
}

bool Renderer::readScreenPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    flush();
    width = screenW_;
    height = screenH_;
    // Reads the full window, including what lies outside the viewport, then puts the viewport
    // back.
    backend_->bindRenderTarget(0, 0, 0, screenW_, screenH_);
    bool ok = backend_->readPixels(0, 0, screenW_, screenH_, rgba);
    backend_->bindRenderTarget(0, static_cast<int>(viewport_.origin.x), static_cast<int>(viewport_.origin.y),
                               static_cast<int>(viewport_.size.width),
                               static_cast<int>(viewport_.size.height));
    return ok;
}

}  // namespace eng
