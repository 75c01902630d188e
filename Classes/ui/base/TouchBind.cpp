/*
 * Puts touch listeners on plain nodes. bind_touch_events fills in the default press and release
 * steps and registers the listener; bind_click_event builds a click on top of it with its own two
 * steps. Both decide whether a touch counts through touch_hits_node.
 */
#include "ui/base/TouchBind.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"

bool touch_hits_node(eng::Node* node, eng::Touch* touch) {
    eng::Size size = node->getContentSize();
    // The fallback applies only when both sides are zero; a node of 100 x 0 keeps its own size.
    // The touch is converted to the node's space, so for a node without size (30, 40) hits and
    // (-1, 40) misses.
    if (size.width == 0.f && size.height == 0.f) size = eng::Size(64.f, 64.f);
    const eng::Vec2 p = node->convertToNodeSpace(touch->getLocation());
    return eng::Rect(0, 0, size.width, size.height).containsPoint(p);
}

void bind_touch_events(eng::Node* node, bool swallow, TouchBeganFn began, TouchFn moved, TouchFn ended,
                       TouchFn cancelled) {
    if (!node) return;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    // The default press also refuses an invisible node. Returning false leaves the touch
    // unclaimed, so the later steps do not run for it.
    if (!began) {
        began = [node](eng::Touch* touch, eng::Event*) {
            if (!node->isVisible() || !touch_hits_node(node, touch)) return false;
            node->setScale(0.95f);
            return true;
        };
    }
    if (!ended) ended = [node](eng::Touch*, eng::Event*) { node->setScale(1.f); };
    listener->onTouchBegan = std::move(began);
    listener->onTouchMoved = std::move(moved);
    listener->onTouchEnded = std::move(ended);
    listener->onTouchCancelled = std::move(cancelled);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               node);
}

void bind_click_event(eng::Node* node, bool swallow, std::function<void()> callback, bool pressScale) {
    if (!node || !callback) return;
    bind_touch_events(
        node, swallow,
        [node, pressScale](eng::Touch* touch, eng::Event*) {
            if (!node->isVisible() || !touch_hits_node(node, touch)) return false;
            if (pressScale) node->setScale(0.95f);
            return true;
        },
        nullptr,
        [node, callback](eng::Touch* touch, eng::Event*) {
            // The scale goes back first, so the release is tested against the node at full size
            // and a release outside still restores it. The callback comes last, and the node is
            // not used after it.
            node->setScale(1.f);
            if (touch_hits_node(node, touch)) callback();
        },
        nullptr);
}
