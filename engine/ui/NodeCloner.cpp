#include "engine/ui/NodeCloner.h"

#include <set>
#include <string>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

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
        if (childCopy) copy->addChild(childCopy, child->getLocalZOrder(), child->getName());
    }
}

Node* NodeCloner::cloneNode(const Node* model) {
    if (!model) return nullptr;
    if (auto* widget = dynamic_cast<const Widget*>(model)) return widget->clone();
    if (typeid(*model) == typeid(Node)) {
        Node* copy = Node::create();
        copyNodeProperties(model, copy);
        cloneChildren(model, copy);
        return copy;
    }
    static std::set<std::string> reported;
    const std::string kind = model->getDescription();
    if (reported.insert(kind).second) log("Widget clone: a %s cannot be copied; left out", kind.c_str());
    return nullptr;
}

}  // namespace ui
}  // namespace eng
