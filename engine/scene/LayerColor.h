/*
 * Declares a rectangle node that keeps colour, opacity and size in Node and adds just a blend
 * mode.
 */
#pragma once

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

namespace eng {

// A plain coloured rectangle: the window's size unless given one.
class LayerColor : public Node {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool initWithColor(const Color4B& color, float width, float height);
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // Keeps the colour; the next draw reads the new size.
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

    std::string getDescription() const override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    LayerColor() = default;
    // draw requests premultiplied vertex colours, so a replacement blend has to suit those.
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace eng
