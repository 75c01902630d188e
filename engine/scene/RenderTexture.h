#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace eng {

class Image;
class Sprite;
class Texture2D;

// An off-screen picture with depth and stencil: what is drawn between begin() and end() lands in it
// instead of on screen, and it shows as a sprite (getSprite()) or can be saved as PNG. Drawing is
// immediate: visit the nodes to capture between begin and end.
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    bool initWithSize(int width, int height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    // Draws a node (and its subtree) into the texture as it would show in world space.
    void drawNode(Node* node);

    Sprite* getSprite() const { return sprite_; }
    Texture2D* getTexture() const { return texture_; }

    // The pixels as a new (autoreleased) image, top row first; a transparent one when headless.
    Image* newImage();
    // PNG under the writable data folder (a relative name) or at a full path.
    bool saveToFile(const std::string& fileName);

    // A picture of a node and its subtree in the node's own space: its content rectangle, times
    // scale, fills the picture whatever the node's place on screen. Autoreleased; null for an empty node.
    static Image* captureNode(Node* node, float scale = 1.f);

    void visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) override;

protected:
    RenderTexture() = default;

private:
    int width_ = 0, height_ = 0;
    uint32_t target_ = 0;
    uint32_t generation_ = 0;
    Texture2D* texture_ = nullptr;
    Sprite* sprite_ = nullptr;
    bool drawing_ = false;
};

}  // namespace eng
