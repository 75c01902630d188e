/*
 * Builds a modal question box from a layout file and reports the answer through one of two
 * callbacks. The owner sets the texts, the button mode and the callbacks, then adds the box to a
 * scene; entering the scene builds the contents, and a button press ends in answer(), which
 * removes the box.
 */
#include "editor/ConfirmView.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/base/CsbNode.h"

ConfirmView* ConfirmView::create() {
    auto* view = new ConfirmView();
    if (eng::autoreleaseOrDelete(view, view->init())) view->setName(kNodeName);
    return view;
}

// Builds once, on the first entry. Title, text and single-button mode are read only here, so
// setting them later changes nothing on screen.
void ConfirmView::onEnter() {
    eng::Node::onEnter();
    if (built_) return;
    built_ = true;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    setPosition(win.width / 2.f, win.height / 2.f);
    // Everything under the box waits for the answer.
    auto* block = eng::EventListenerTouchOneByOne::create();
    block->setSwallowTouches(true);
    block->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(block, this);

    CsbNode* layout = CsbNode::create(kCsbPath, true);
    if (!layout) return;
    addChild(layout);
    // The layout is a child of this box, so a strong reference in its callback would form a cycle.
    eng::WeakRef<ConfirmView> self(this);
    layout->clickCallback = [self](eng::ui::Widget* button) {
        ConfirmView* view = self;
        if (!view || !button) return;
        if (button->getName() == "btnYes") view->answer(true);
        if (button->getName() == "btnNo") view->answer(false);
    };
    if (auto* t = dynamic_cast<eng::ui::Text*>(layout->getSubNode("title")); t && !title_.empty())
        t->setString(title_);
    if (auto* t = dynamic_cast<eng::ui::Text*>(layout->getSubNode("content")); t && !content_.empty())
        t->setString(content_);
    if (single_) {
        if (eng::Node* no = layout->getSubNode("btnNo")) no->setVisible(false);
        if (auto* yes = dynamic_cast<eng::ui::Button*>(layout->getSubNode("btnYes"))) {
            yes->setTitleText("OK");
            yes->setPositionX(0.f);
        }
    }
}

void ConfirmView::answer(bool yes) {
    // The box goes first: a callback may open the next one.
    retain();
    // Removal can drop the last outside reference; the retain above keeps the callbacks valid
    // until the release below.
    removeFromParent();
    if (yes && yesCallback) yesCallback();
    if (!yes && noCallback) noCallback();
    release();
}
