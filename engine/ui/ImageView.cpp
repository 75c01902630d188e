/*
 * Shows one picture through an inner sprite that is centred in the widget and fitted to its size.
 * Loading a name changes the existing sprite, while toggling nine-slice or copying from a model
 * replaces it with one made from the stored name, type and cap insets. Both paths take the
 * picture's natural size if ignoreSize_ is set, then finish in onSizeChanged, which does the
 * fitting.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/WidgetPicture.h"

namespace eng {
namespace ui {

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* view = create();
    if (view) view->loadTexture(name, type);
    return view;
}

bool ImageView::init() {
    renderer_ = WidgetPicture::make("", TextureResType::LOCAL, false, Rect());
    if (!renderer_) return false;
    addRenderer(renderer_);
    return Widget::init();
}

std::string ImageView::getDescription() const {
    return describe("ImageView");
}

Node* ImageView::getVirtualRenderer() {
    return renderer_;
}

Size ImageView::getVirtualRendererSize() const {
    return WidgetPicture::naturalSize(renderer_);
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    textureName_ = name;
    textureType_ = type;
    WidgetPicture::load(renderer_, name, type);
    // The qualified call goes straight to Node and past any override, so onSizeChanged is called
    // explicitly afterwards.
    if (ignoreSize_) Node::setContentSize(getVirtualRendererSize());
    onSizeChanged();
}

void ImageView::rebuildRenderer() {
    removeRenderer(renderer_);
    renderer_ = WidgetPicture::make(textureName_, textureType_, scale9_, capInsets_);
    addRenderer(renderer_);
    if (ignoreSize_) Node::setContentSize(getVirtualRendererSize());
    onSizeChanged();
}

void ImageView::setScale9Enabled(bool enabled) {
    if (scale9_ == enabled) return;
    scale9_ = enabled;
    rebuildRenderer();
}

void ImageView::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    // If the sprite is not a nine-slice one the insets are only stored, and the next
    // rebuildRenderer passes them on.
    if (auto* s9 = dynamic_cast<Scale9Sprite*>(renderer_)) s9->setCapInsets(insets);
}

void ImageView::onSizeChanged() {
    if (!renderer_) return;
    const Size& size = getContentSize();
    renderer_->setAnchorPoint(Vec2(0.5f, 0.5f));
    renderer_->setPosition(size.width * 0.5f, size.height * 0.5f);
    WidgetPicture::fit(renderer_, size);
}

Widget* ImageView::createCloneInstance() const {
    return ImageView::create();
}

void ImageView::copySpecialProperties(const Widget* model) {
    auto* view = dynamic_cast<const ImageView*>(model);
    if (!view) return;
    scale9_ = view->scale9_;
    capInsets_ = view->capInsets_;
    textureName_ = view->textureName_;
    textureType_ = view->textureType_;
    rebuildRenderer();
    // Grey and blend live on the sprite rather than in fields, so they are copied after the
    // rebuild; set before it, they would go with the old sprite.
    renderer_->setGrey(view->renderer_->isGrey());
    renderer_->setBlendFunc(view->renderer_->getBlendFunc());
}

}  // namespace ui
}  // namespace eng
