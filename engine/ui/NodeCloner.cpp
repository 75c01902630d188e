/*
 * Copies a node together with its subtree. cloneNode chooses by type: widgets clone themselves,
 * while plain nodes, sprites, nine-slice sprites and labels are made anew from what their getters
 * return. The new node then receives the common node properties, and cloneChildren calls back into
 * cloneNode for each child. A node of another type is left out along with everything under it.
 */
#include "engine/ui/NodeCloner.h"

#include <set>
#include <string>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// Covers only what the node itself carries; children and type-specific settings are copied
// elsewhere. Neither pointer may be null.
void NodeCloner::copyNodeProperties(const Node* model, Node* copy) {
    copy->setName(model->getName());
    copy->setTag(model->getTag());
    copy->setUserData(model->getUserData());
    copy->setLocalZOrder(model->getLocalZOrder());
    copy->setAnchorPoint(model->getAnchorPoint());
    copy->setIgnoreAnchorPointForPosition(model->isIgnoreAnchorPointForPosition());
    copy->setContentSize(model->getContentSize());
    copy->setPosition(model->getPosition());
    copy->setScaleX(model->getScaleX());
    copy->setScaleY(model->getScaleY());
    copy->setRotation(model->getRotation());
    copy->setSkewX(model->getSkewX());
    copy->setSkewY(model->getSkewY());
    copy->setVisible(model->isVisible());
    copy->setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    copy->setCascadeColorEnabled(model->isCascadeColorEnabled());
    copy->setOpacityModifyRGB(model->isOpacityModifyRGB());
    copy->setOpacity(model->getOpacity());
    copy->setColor(model->getColor());
}

void NodeCloner::cloneChildren(const Node* model, Node* copy) {
    for (Node* child : model->getChildren()) {
        Node* childCopy = cloneNode(child);
        // A child that cannot be copied is skipped, and its siblings are still copied.
        if (childCopy) copy->addChild(childCopy, child->getLocalZOrder(), child->getName());
    }
}

namespace {

// The same picture: the sprite's current texture rectangle as a frame.
Sprite* copySprite(const Sprite* model) {
    // A model without a texture has no frame to copy, so it yields an empty sprite of the same
    // kind.
    SpriteFrame* frame = model->getTexture() ? model->getSpriteFrame() : nullptr;
    Sprite* copy = nullptr;
    // A nine-slice sprite is also a Sprite, so it is tested for first; otherwise its cap insets
    // would be lost.
    if (auto* s9 = dynamic_cast<const Scale9Sprite*>(model))
        copy =
            frame ? Scale9Sprite::createWithSpriteFrame(frame, s9->getCapInsets()) : Scale9Sprite::create();
    else
        copy = frame ? Sprite::createWithSpriteFrame(frame) : Sprite::create();
    if (!copy) return nullptr;
    copy->setFlippedX(model->isFlippedX());
    copy->setFlippedY(model->isFlippedY());
    copy->setBlendFunc(model->getBlendFunc());
    copy->setGrey(model->isGrey());
    copy->setStretchEnabled(model->isStretchEnabled());
    return copy;
}

Label* copyLabel(const Label* model) {
    Label* copy = nullptr;
    if (model->isBitmapFont()) {
        copy = Label::createWithBMFont(model->getBMFontFilePath(), model->getString(),
                                       model->getHorizontalAlignment());
    } else {
        copy = Label::createWithSystemFont(model->getString(), model->getSystemFontName(),
                                           model->getSystemFontSize(), model->getDimensions(),
                                           model->getHorizontalAlignment(), model->getVerticalAlignment());
    }
    if (!copy) return nullptr;
    // The bitmap-font call above takes neither dimensions nor vertical alignment, so both are set
    // here. For a system font this repeats values already given.
    copy->setDimensions(model->getDimensions().width, model->getDimensions().height);
    copy->setVerticalAlignment(model->getVerticalAlignment());
    copy->setTextColor(model->getTextColor());
    copy->setAdditionalKerning(model->getAdditionalKerning());
    copy->setLineSpacing(model->getLineSpacing());
    copy->setBlendFunc(model->getBlendFunc());
    return copy;
}

}  // namespace

Node* NodeCloner::cloneNode(const Node* model) {
    if (!model) return nullptr;
    // A widget of whatever subclass is sent to its own clone, which can copy fields unknown here.
    // This must precede the type tests below, which would match none of them.
    if (auto* widget = dynamic_cast<const Widget*>(model)) return widget->clone();
    Node* copy = nullptr;
    // The exact type is compared, not whether a cast succeeds: a class derived from Sprite would
    // otherwise be reduced to a plain Sprite without notice.
    const std::type_info& kind = typeid(*model);
    if (kind == typeid(Node))
        copy = Node::create();
    else if (kind == typeid(Sprite) || kind == typeid(Scale9Sprite))
        copy = copySprite(static_cast<const Sprite*>(model));
    else if (kind == typeid(Label))
        copy = copyLabel(static_cast<const Label*>(model));
    if (copy) {
        // A label sizes itself from its text; only a sprite or node takes the model's size.
        const bool sizeFromText = kind == typeid(Label);
        // Saved before copyNodeProperties overwrites it with the model's size, then put back for a
        // label.
        const Size size = copy->getContentSize();
        copyNodeProperties(model, copy);
        if (sizeFromText) copy->setContentSize(size);
        cloneChildren(model, copy);
        return copy;
    }
    static std::set<std::string> reported;
    // insert returns true only the first time a type name is added, so a type that appears in many
    // nodes is logged once rather than for each node.
    if (reported.insert(kind.name()).second)
        log("Widget clone: a %s cannot be copied; left out", model->getDescription().c_str());
    return nullptr;
}

}  // namespace ui
}  // namespace eng
