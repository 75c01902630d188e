#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"

namespace eng {

namespace {

// Order of arrival among siblings of equal z; one counter for the whole run keeps it unique.
uint64_t gNextArrival = 1;

bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Calls f on a retained copy of the children, so a callback may add, remove or destroy siblings.
template <typename F>
void forEachChildSafely(const std::vector<Node*>& children, F&& f) {
    if (children.empty()) return;
    // Most nodes have a few children (a ball: its picture); those are held on the stack, so
    // entering and leaving a board of thousands of balls makes no copy on the heap for each.
    constexpr size_t kOnStack = 8;
    Node* onStack[kOnStack];
    std::vector<Node*> onHeap;
    const size_t n = children.size();
    Node** copy = onStack;
    if (n > kOnStack) {
        onHeap.assign(children.begin(), children.end());
        copy = onHeap.data();
    } else {
        std::copy(children.begin(), children.end(), onStack);
    }
    for (size_t i = 0; i < n; ++i) copy[i]->retain();
    for (size_t i = 0; i < n; ++i) f(copy[i]);
    for (size_t i = 0; i < n; ++i) copy[i]->release();
}

// Node memory by size class of 16 bytes, up to kPooledNodeSize; larger kinds use the heap.
// Sanitizer builds always use the heap, so a node used after it was freed is still caught there.
#if defined(__SANITIZE_ADDRESS__)
#define ENG_NODE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENG_NODE_POOL 0
#endif
#endif
#ifndef ENG_NODE_POOL
#define ENG_NODE_POOL 1
#endif

constexpr std::size_t kNodeSizeClass = 16;
constexpr std::size_t kPooledNodeSize = 2048;

struct FreeNode {
    FreeNode* next;
};

// Never emptied: what it holds stays reachable, and a node freed late in the program's exit still
// has a list to go to.
FreeNode*& freeNodes(std::size_t sizeClass) {
    thread_local FreeNode* lists[kPooledNodeSize / kNodeSizeClass + 1] = {};
    return lists[sizeClass];
}

constexpr std::string_view kUpdateKey = "__node_update";

}  // namespace

Node::Node() : orderOfArrival_(gNextArrival++) {}

void* Node::operator new(std::size_t size) {
    if (ENG_NODE_POOL && size <= kPooledNodeSize) {
        const std::size_t sizeClass = (size + kNodeSizeClass - 1) / kNodeSizeClass;
        if (FreeNode* n = freeNodes(sizeClass)) {
            freeNodes(sizeClass) = n->next;
            return n;
        }
        const std::size_t rounded = sizeClass * kNodeSizeClass;  // any node of its class may reuse it
        return ::operator new(rounded);
    }
    return ::operator new(size);
}

void Node::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (ENG_NODE_POOL && size <= kPooledNodeSize) {
        const std::size_t sizeClass = (size + kNodeSizeClass - 1) / kNodeSizeClass;
        auto* n = static_cast<FreeNode*>(p);
        n->next = freeNodes(sizeClass);
        freeNodes(sizeClass) = n;
        return;
    }
    ::operator delete(p);
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

Node::~Node() {
    // A node can die with timers, actions, listeners or observers still registered when its owner
    // never cleaned it up; drop them so nothing calls into freed memory.
    Director* director = Director::getInstance();
    if (Scheduler* s = director->getScheduler()) s->unscheduleAllForTarget(this);
    stopAllActions();
    if (EventDispatcher* d = director->getEventDispatcher()) d->removeEventListenersForTarget(this);
    NotificationCenter::getInstance()->removeAllObservers(this);

    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

// --- children -------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child || child == this) return;
    if (child->parent_) {
        log("Node: child already has a parent; not added");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->visitDirty_ = true;  // its place in the world changed
    child->orderOfArrival_ = gNextArrival++;
    insertChild(child, localZOrder);
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    child->localZOrder_ = z;
    // A child arrives last among its equals, so its place is most often at or near the end (a
    // board adds its balls by the thousand in front of its few overlay layers): a short walk back
    // from the end finds it, and a search of the rest does when the walk is not enough.
    constexpr int kWalk = 16;
    auto it = children_.end();
    for (int i = 0; i < kWalk && it != children_.begin() && drawsBefore(child, *(it - 1)); ++i) --it;
    if (it != children_.begin() && drawsBefore(child, *(it - 1)))
        it = std::upper_bound(children_.begin(), it, child, drawsBefore);
    children_.insert(it, child);
}

void Node::sortChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    children_.insert(std::upper_bound(children_.begin(), children_.end(), child, drawsBefore), child);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    // A re-ordered child counts as the latest arrival among its new equals.
    child->orderOfArrival_ = gNextArrival++;
    child->localZOrder_ = localZOrder;
    sortChild(child);
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    child->retain();  // alive until the end of this call, whatever its callbacks do
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit or cleanup may have removed it already.
    if (child->parent_ == this) {
        child->parent_ = nullptr;
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it != children_.end()) {
            children_.erase(it);
            child->release();  // the parent's reference
        }
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    retain();  // a child's onExit may drop the last reference to this node
    // The children present now leave in child order; one that a callback adds meanwhile stays.
    forEachChildSafely(children_, [this, cleanup](Node* c) {
        if (c->parent_ == this) detachChild(c, cleanup);
    });
    release();
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

std::string Node::getDescription() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string kind = (status == 0 && plain) ? plain : mangled;
    std::free(plain);
    if (kind.rfind("eng::", 0) == 0) kind = kind.substr(5);
    return kind;
}

// --- geometry -------------------------------------------------------------------------------

void Node::setPosition(float x, float y) {
    if (position_.x == x && position_.y == y) {
        // Still tell the hook: followers may have been moved on their own since.
        positionChanged();
        return;
    }
    position_ = {x, y};
    transformDirty_ = visitDirty_ = true;
    positionChanged();
}

void Node::positionChanged() {
    if (!onPositionChanged_) return;
    auto fn = onPositionChanged_;  // the hook may replace itself
    fn(position_.x, position_.y);
}

void Node::getPosition(float* x, float* y) const {
    if (x) *x = position_.x;
    if (y) *y = position_.y;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = visitDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = visitDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = visitDirty_ = true;
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    transformDirty_ = visitDirty_ = true;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = visitDirty_ = true;
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    transformDirty_ = visitDirty_ = true;
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    transformDirty_ = visitDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = visitDirty_ = true;
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    transformDirty_ = visitDirty_ = true;
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    transformDirty_ = visitDirty_ = true;
}

// --- colour and opacity ---------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    uint8_t parentOpacity = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
    if (cascadeOpacity_)
        for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& p) {
    displayedColor_ = Color3B(static_cast<uint8_t>(realColor_.r * p.r / 255),
                              static_cast<uint8_t>(realColor_.g * p.g / 255),
                              static_cast<uint8_t>(realColor_.b * p.b / 255));
    if (cascadeColor_)
        for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) return;
    cascadeOpacity_ = enabled;
    uint8_t mine = displayedOpacity_;
    for (Node* c : children_) c->updateDisplayedOpacity(enabled ? mine : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) return;
    cascadeColor_ = enabled;
    Color3B mine = displayedColor_;
    for (Node* c : children_) c->updateDisplayedColor(enabled ? mine : Color3B::WHITE);
}

// --- transforms -----------------------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // Local point -> minus the anchor -> skew -> scale -> rotate (clockwise) -> plus the position.
    Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = position_;
    if (ignoreAnchor_) pos += ap;

    float rad = degreesToRadians(rotation_);
    float cs = std::cos(rad), sn = std::sin(rad);
    // Rotation and scale: x' = cs*sx*x + sn*sy*y, y' = -sn*sx*x + cs*sy*y.
    AffineTransform rs{cs * scaleX_, -sn * scaleX_, sn * scaleY_, cs * scaleY_, 0.f, 0.f};
    AffineTransform m = rs;
    if (skewX_ != 0.f || skewY_ != 0.f) {
        AffineTransform skew{
            1.f, std::tan(degreesToRadians(skewY_)), std::tan(degreesToRadians(skewX_)), 1.f, 0.f, 0.f};
        m = skew.concat(rs);
    }
    // Translate so the anchor point lands on the position.
    Vec2 shifted = m.apply(-ap);
    m.tx = pos.x + shifted.x;
    m.ty = pos.y + shifted.y;
    transform_ = m;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().invert();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().invert();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToWorldSpace(const Vec2& p) const {
    return getNodeToWorldTransform().apply(p);
}

Vec2 Node::convertToNodeSpace(const Vec2& p) const {
    return getWorldToNodeTransform().apply(p);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const {
    return convertToWorldSpace(p + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& p) const {
    return convertToNodeSpace(p) - getAnchorPointInPoints();
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

// --- life cycle -----------------------------------------------------------------------------

void Node::onEnter() {
    if (running_) return;
    running_ = true;
    resume();
    forEachChildSafely(children_, [this](Node* c) {
        // A child's onEnter may take this node (or a sibling) out of the scene again.
        if (running_ && c->parent_ == this && !c->running_) c->onEnter();
    });
}

void Node::onExit() {
    if (!running_) return;
    running_ = false;
    pause();
    forEachChildSafely(children_, [this](Node* c) {
        if (!running_ && c->parent_ == this && c->running_) c->onExit();
    });
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChildSafely(children_, [](Node* c) { c->cleanup(); });
}

void Node::pause() {
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    pauseActions();
    d->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    resumeActions();
    d->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// --- timers ---------------------------------------------------------------------------------

static Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.f, kRepeatForever, 0.f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kRepeatForever, 0.f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    scheduler()->schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    schedule(selector, 0.f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    scheduler()->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return scheduler()->isScheduled(selector, this);
}

void Node::schedule(const std::function<void(float)>& callback, std::string_view key) {
    schedule(callback, 0.f, kRepeatForever, 0.f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, std::string_view key) {
    schedule(callback, interval, kRepeatForever, 0.f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, std::string_view key) {
    scheduler()->schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, std::string_view key) {
    schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(std::string_view key) {
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(std::string_view key) const {
    return scheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    schedule([this](float dt) { update(dt); }, kUpdateKey);
}

void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}

void Node::update(float) {}

// --- actions --------------------------------------------------------------------------------

static ActionManager* actions() {
    return Director::getInstance()->getActionManager();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    actions()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* m = actions()) m->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action) actions()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actions()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    actions()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actions()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actions()->getNumberOfRunningActionsInTarget(this);
}

void Node::pauseActions() {
    actions()->pauseTarget(this);
}

void Node::resumeActions() {
    actions()->resumeTarget(this);
}

// --- drawing --------------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    if (!visible_) return;
    uint32_t flags = parentFlags | (visitDirty_ ? kNodeFlagTransformDirty : 0u);
    visitDirty_ = false;
    AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    // Children are kept in draw order; a draw callback must not change them, but be safe if it does.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, toWorld, flags);
    draw(renderer, toWorld, flags);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld, flags);
}

void Node::draw(Renderer*, const AffineTransform&, uint32_t) {}

}  // namespace eng
