/*
 * Draws nodes into an off-screen render target and hands the result on as a sprite, a texture or
 * an image. Drawing goes through the renderer's stack of targets: begin() pushes this one, end()
 * pops it, and drawing_ keeps the two paired. clear() and drawNode() open and close that bracket
 * themselves when the caller has not. captureNode() runs the full path: make a target, clear it,
 * visit the node, read the pixels back.
 */
#include "engine/scene/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace eng {

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    return autoreleaseOrDelete(rt, rt->initWithSize(width, height));
}

RenderTexture::~RenderTexture() {
    // An open begin() is closed first, so the renderer's stack does not keep a target that is
    // about to be deleted.
    if (drawing_) end();
    if (sprite_) {
        sprite_->removeFromParentAndCleanup(true);
        sprite_->release();
    }
    ENG_SAFE_RELEASE(texture_);
    Renderer* r = Renderer::getInstance();
    // The handle is deleted only while the renderer still reports the generation noted at
    // creation.
    if (target_ && r->getBackendGeneration() == generation_) r->getBackend()->deleteRenderTarget(target_);
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init() || width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    Renderer* r = Renderer::getInstance();
    uint32_t colour = 0;
    target_ = r->getBackend()->createRenderTarget(width, height, &colour);
    generation_ = r->getBackendGeneration();
    texture_ = new Texture2D();
    texture_->initWithHandle(colour, width, height);
    // The framebuffer's first row is the picture's bottom row.
    sprite_ = Sprite::createWithTexture(texture_);
    // The sprite comes autoreleased and is not added as a child, so this reference keeps it alive
    // until the destructor.
    sprite_->retain();
    sprite_->setFlippedY(true);
    sprite_->setAnchorPoint(Vec2(0.f, 0.f));
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite_->setPosition(0.f, 0.f);
    return true;
}

void RenderTexture::begin() {
    // A second begin() pushes nothing, so a single end() balances it.
    if (drawing_) return;
    drawing_ = true;
    Renderer::getInstance()->pushRenderTarget(target_, width_, height_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    Renderer::getInstance()->clearTarget(Color4F(r, g, b, a));
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    Renderer::getInstance()->popRenderTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    const bool was = drawing_;
    if (!was) begin();
    Renderer::getInstance()->clearTarget(Color4F(r, g, b, a));
    if (!was) end();
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    // Inside an open begin() the bracket belongs to the caller and must stay open afterwards.
    const bool was = drawing_;
    if (!was) begin();
    Node* parent = node->getParent();
    // visit() applies the node's own transform, so only the parent's is passed in.
    node->visit(Renderer::getInstance(),
                parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY, 0);
    if (!was) end();
}

Image* RenderTexture::newImage() {
    std::vector<uint8_t> rgba;
    Renderer* r = Renderer::getInstance();
    r->pushRenderTarget(target_, width_, height_);
    const bool ok = r->readTargetPixels(width_, height_, rgba);
    r->popRenderTarget();
    if (!ok) rgba.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    // Back to straight alpha for the picture file.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        // Zero alpha would divide by zero and full alpha changes nothing. Otherwise 64 at alpha
        // 128 becomes 64 * 255 / 128 = 127, and the cap at 255 catches a channel larger than its
        // alpha.
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k)
            rgba[i + k] = static_cast<uint8_t>(std::min(255u, rgba[i + k] * 255u / a));
    }
    auto* image = new Image();
    image->initWithRawData(rgba.data(), width_, height_);
    image->autorelease();
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName) {
    if (fileName.empty()) return false;
    const std::string path =
        fileName[0] == '/' ? fileName : FileUtils::getInstance()->getWritablePath() + fileName;
    const bool ok = newImage()->saveToFile(path);
    if (!ok) eng::log("RenderTexture: cannot save \"%s\"", path.c_str());
    return ok;
}

Image* RenderTexture::captureNode(Node* node, float scale) {
    if (!node || scale <= 0.f) return nullptr;
    const Size size = node->getContentSize();
    // Rounding up keeps a partial last pixel: 101 wide at scale 0.5 gives 51. A size of 0 is
    // turned down by initWithSize().
    const int w = static_cast<int>(std::ceil(size.width * scale));
    const int h = static_cast<int>(std::ceil(size.height * scale));
    RenderTexture* rt = create(w, h);
    if (!rt) return nullptr;
    // Undo the node's own place so that its content lands at the origin, then scale.
    const AffineTransform toOwnSpace =
        node->getNodeToParentTransform().invert().concat(AffineTransform::IDENTITY.scale(scale, scale));
    rt->beginWithClear(0, 0, 0, 0);
    node->visit(Renderer::getInstance(), toOwnSpace, 0);
    rt->end();
    return rt->newImage();
}

void RenderTexture::visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    if (!isVisible()) return;
    Node::visit(renderer, parentToWorld, parentFlags);
    const AffineTransform nodeToWorld = getNodeToParentTransform().concat(parentToWorld);
    // Visited by hand because it is no child, and last, so it lands on top of what Node::visit()
    // drew. The early return above is what hides it along with this node.
    sprite_->visit(renderer, nodeToWorld, parentFlags);
}

}  // namespace eng
