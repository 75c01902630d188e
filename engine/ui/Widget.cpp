/*
 * Turns touches on a rectangle into a pressed look, touch events and clicks, and gives widget
 * kinds shared sizing, renderer and cloning code. The dispatcher's listener calls the onTouch
 * methods, which pass the phase to the nearest enclosing widget and then call an overridable event
 * method that runs the listeners. highlighted_ links the two halves: it selects the look while
 * bright_ is set and decides at the end whether the press was a click. Renderers are ordinary
 * children also listed in renderers_, so that bulk removal and cloning can skip them.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <exception>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeCloner.h"

namespace eng {
namespace ui {

Widget::Widget() = default;

Widget::~Widget() {
    if (touchListener_) {
        // The listener's callbacks hold a plain pointer to this widget, so it must leave the
        // dispatcher before the widget is gone.
        if (touchListener_->isRegistered())
            Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_);
        touchListener_->release();
    }
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // A widget's own pictures and texts take its tint and fade.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // This call and the next reach virtual methods of the kind being built, so a kind must create
    // its renderers before calling Widget::init or cope with being called without them.
    setBright(true);
    ignoreContentAdaptWithSize(true);
    return true;
}

std::string Widget::getDescription() const {
    return describe("Widget");
}

std::string Widget::describe(const char* kind) const {
    return std::string("<") + kind + " | Tag = " + std::to_string(getTag()) + ">";
}

// --- state ----------------------------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    // This overwrites any earlier setBright. A widget that should be enabled but look disabled
    // needs setBright(false) afterwards.
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    if (bright_) {
        // The disabled look leaves brightStyle_ as it was, so a widget that was NORMAL would stop
        // at the equality check in setBrightStyle and keep looking disabled. NONE forces the
        // callback to run.
        brightStyle_ = BrightStyle::NONE;
        setBrightStyle(highlighted_ ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (brightStyle_ == style) return;
    brightStyle_ = style;
    if (style == BrightStyle::NORMAL)
        onPressStateChangedToNormal();
    else if (style == BrightStyle::HIGHLIGHT)
        onPressStateChangedToPressed();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    // Recorded even while the widget is not bright, since onTouchEnded reads it to decide on a
    // click.
    highlighted_ = highlighted;
    if (bright_)
        setBrightStyle(highlighted_ ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    else
        onPressStateChangedToDisabled();
}

// --- touches --------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    updateListener();
}

void Widget::updateListener() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!touchEnabled_) {
        if (touchListener_ && touchListener_->isRegistered()) dispatcher->removeEventListener(touchListener_);
        setHighlighted(false);  // a press in progress hears no more; it must not stay shown pressed
        return;
    }
    // The listener is created once and kept. Turning touch off only unregisters it, and turning it
    // on again registers the same object.
    if (!touchListener_) {
        touchListener_ = EventListenerTouchOneByOne::create();
        touchListener_->retain();
        // These call virtual methods, so an override such as TextField::onTouchBegan receives the
        // touch.
        touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    touchListener_->setSwallowTouches(swallowTouches_);
    if (!touchListener_->isRegistered())
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

void Widget::setPropagateTouchEvents(bool propagate) {
    propagateTouchEvents_ = propagate;
}

void Widget::addTouchEventListener(const ccWidgetTouchCallback& callback) {
    touchCallback_ = callback;
}

void Widget::addClickEventListener(const ccWidgetClickCallback& callback) {
    clickCallback_ = callback;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // The point is brought into the widget's own space, where its rectangle starts at (0, 0).
    const Vec2 p = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0.f, 0.f, size.width, size.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* layout = dynamic_cast<Layout*>(n);
        // Each clipping layout up the tree must contain the point; one miss is enough to hide it.
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::ancestorsVisibleAndEnabled() const {
    // The walk starts at the widget itself, so its own visible and enabled flags count too.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

Widget* Widget::getWidgetParent() const {
    // Looks at the direct parent only, and is null when a plain node lies between, unlike the
    // search in propagateTouchEvent.
    return dynamic_cast<Widget*>(getParent());
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    hitted_ = false;
    // Cleared for each new touch; otherwise one cancelled press would block later clicks.
    pressCancelled_ = false;
    touchBeganPosition_ = touch->getLocation();
    if (ancestorsVisibleAndEnabled() && hitTest(touchBeganPosition_) &&
        isClippingParentContainsPoint(touchBeganPosition_))
        hitted_ = true;
    if (!hitted_) return false;
    // Listeners may remove the widget; keep it alive to the end of the phase.
    retain();
    setHighlighted(true);
    if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    retain();
    touchMovePosition_ = touch->getLocation();
    // The pressed look follows the finger: sliding off clears it and sliding back restores it,
    // unless cancelPress was called.
    setHighlighted(!pressCancelled_ && hitTest(touchMovePosition_));
    if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
    release();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    retain();
    touchEndPosition_ = touch->getLocation();
    // Goes out before the click is decided, so an enclosing widget can still call cancelPress in
    // answer to this phase.
    if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // A widget disabled while the finger was on it (a dialog blocking its buttons) does not click.
    const bool click = highlighted_ && !pressCancelled_ && enabled_;
    setHighlighted(false);
    if (click)
        releaseUpEvent();
    else
        cancelUpEvent();
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    retain();
    if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    cancelUpEvent();
    release();
}

void Widget::cancelPress() {
    // Stays set until the next onTouchBegan, so moving back over the widget does not light it
    // again, and lifting the finger leads to cancelUpEvent.
    pressCancelled_ = true;
    setHighlighted(false);
}

void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // A button inside a layout's plain nodes (a shop row, a list item) still tells the nearest
    // widget above it, so the list around it can take a drag that starts on the button.
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(n)) {
            // Only the nearest widget is told here; its interceptTouchEvent decides whether the
            // phase goes further up.
            widget->interceptTouchEvent(type, sender, touch);
            return;
        }
    }
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The original sender is passed on, so an outer widget can cancel the press of the one
    // actually touched.
    if (propagateTouchEvents_) propagateTouchEvent(type, sender, touch);
}

void Widget::callTouchListener(TouchEventType type) {
    if (!touchCallback_) return;
    auto callback = touchCallback_;  // the listener may replace itself
    try {
        callback(this, type);
    } catch (const std::exception& e) {
        log("Widget %s: touch listener threw: %s", getName().c_str(), e.what());
    } catch (...) {
        log("Widget %s: touch listener threw", getName().c_str());
    }
}

void Widget::callClickListener() {
    if (!clickCallback_) return;
    // A copy, so the running function outlives a listener that sets a new one.
    auto callback = clickCallback_;
    try {
        callback(this);
    } catch (const std::exception& e) {
        log("Widget %s: click listener threw: %s", getName().c_str(), e.what());
    } catch (...) {
        log("Widget %s: click listener threw", getName().c_str());
    }
}

void Widget::pushDownEvent() {
    callTouchListener(TouchEventType::BEGAN);
}

void Widget::moveEvent() {
    callTouchListener(TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
    // For a click the touch listener hears ENDED first, then the click listener runs. By then the
    // pressed look is already cleared.
    callTouchListener(TouchEventType::ENDED);
    callClickListener();
}

void Widget::cancelUpEvent() {
    // Also reached when the finger lifts outside the widget, so CANCELED does not always mean that
    // the system cancelled the touch.
    callTouchListener(TouchEventType::CANCELED);
}

// --- size -----------------------------------------------------------------------------------

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    // Written through Node so that customSize_ survives. With a set size of 200x50 and a text of
    // 80x20, ignoring gives 80x20 and turning it off brings back 200x50.
    Node::setContentSize(ignore ? getVirtualRendererSize() : customSize_);
    onSizeChanged();
}

void Widget::setContentSize(const Size& size) {
    // Remembered even while ignored; it takes effect once ignoreContentAdaptWithSize(false) is
    // called.
    customSize_ = size;
    Node::setContentSize(ignoreSize_ ? getVirtualRendererSize() : size);
    onSizeChanged();
}

// --- renderers ------------------------------------------------------------------------------

namespace {
constexpr int kRendererZ = -(1 << 30);  // below anything the game adds
}

void Widget::addRenderer(Node* renderer, int z, bool belowChildren) {
    if (!renderer) return;
    renderers_.push_back(renderer);
    // z still orders renderers among themselves: 1 becomes -1073741823, just above a renderer at
    // 0.
    Node::addChild(renderer, belowChildren ? kRendererZ + z : z);  // never into a scroll view's container
}

void Widget::removeRenderer(Node* renderer) {
    if (!renderer) return;
    // Forgotten before removeChild, which may free the node, because the list holds plain
    // pointers.
    renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), renderer), renderers_.end());
    if (renderer->getParent() == this) Node::removeChild(renderer, true);
}

bool Widget::isRenderer(const Node* child) const {
    return std::find(renderers_.begin(), renderers_.end(), child) != renderers_.end();
}

void Widget::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    // A copy of the list, since removing children changes the one the node holds.
    const std::vector<Node*> children = Node::getChildren();
    for (Node* child : children)
        if (!isRenderer(child)) Node::removeChild(child, cleanup);
}

// --- copies ---------------------------------------------------------------------------------

Widget* Widget::clone() const {
    // Virtual, so the copy is of the same kind and its init has already made its own renderers.
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance() const {
    return Widget::create();
}

void Widget::copySpecialProperties(const Widget*) {}

void Widget::copyClonedWidgetChildren(const Widget* model) {
    for (Node* child : model->getChildren()) {
        // Copying these too would give the clone a second set beside those from its own init.
        if (model->isRenderer(child)) continue;
        Node* copy = NodeCloner::cloneNode(child);
        if (copy) addChild(copy, child->getLocalZOrder(), child->getName());
    }
}

void Widget::copyProperties(const Widget* model) {
    NodeCloner::copyNodeProperties(model, this);
    // Set first because ignoreContentAdaptWithSize(false) reads it for the content size.
    customSize_ = model->customSize_;
    ignoreContentAdaptWithSize(model->ignoreSize_);
    if (!ignoreSize_) setContentSize(model->customSize_);
    setTouchEnabled(model->touchEnabled_);
    setSwallowTouches(model->swallowTouches_);
    setPropagateTouchEvents(model->propagateTouchEvents_);
    touchCallback_ = model->touchCallback_;
    clickCallback_ = model->clickCallback_;
    // Done before the state calls below, so that their press-state callbacks act on the copied
    // kind's own properties.
    copySpecialProperties(model);
    setEnabled(model->enabled_);
    // Must follow setEnabled, which sets bright_ as well: a model that is enabled but not bright
    // would otherwise give a bright copy.
    setBright(model->bright_);
}

}  // namespace ui
}  // namespace eng
