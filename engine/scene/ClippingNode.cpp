#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    if (autoreleaseOrDelete(c, c->init())) c->setStencil(stencil);
    return c;
}

ClippingNode::~ClippingNode() {
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    ENG_SAFE_RETAIN(stencil);
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
    stencil_ = stencil;
    // The stencil is not a child, but it lives with this node: its timelines and actions run while
    // this node is in the scene.
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

std::string ClippingNode::getDescription() const {
    return "<ClippingNode | Tag = " + std::to_string(getTag()) + ">";
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    if (!isVisible()) return;
    if (!stencil_) {
        // Nothing to clip by: an inverted clip shows everything, a plain one nothing.
        if (inverted_) Node::visit(renderer, parentToWorld, parentFlags);
        return;
    }
    const AffineTransform nodeToWorld = getNodeToParentTransform().concat(parentToWorld);
    renderer->beginClipStencil(alphaThreshold_, inverted_);
    stencil_->visit(renderer, nodeToWorld, parentFlags);
    renderer->beginClipContent();
    Node::visit(renderer, parentToWorld, parentFlags);
    renderer->endClip();
}

}  // namespace eng
