#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventMouse.h"
#include "engine/events/EventTouch.h"

namespace eng {

class Event;
class EventListener;
class Node;
class Touch;

// The one event dispatcher: hands touches, mouse and key events to listeners, and is where the
// host (and tests) inject input, in design coordinates.
//
// Dispatch order, the same for every kind of event:
//   1. fixed-priority listeners with priority < 0, lowest first;
//   2. scene-graph listeners, in the reverse of the draw order: the topmost node first (higher
//      local z first; among equal z the later-added first; a child before its parent, since it
//      draws above it); several listeners on one node: the later-added first;
//   3. fixed-priority listeners with priority > 0, lowest first.
// Equal fixed priorities go in the order they were added. A scene-graph listener only gets events
// while its node is in the running scene; a node's visibility does not matter (the game tests it
// where it cares). Disabled and paused listeners are skipped. Listeners added or removed during a
// dispatch take effect at once for removal and from the next event for addition.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);  // not 0
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Dispatches a keyboard or mouse event built by the caller to the listeners of its kind.
    // (Touch events go through dispatchTouch, which tracks the touches.)
    void dispatchEvent(Event* event);

    // Input injection. A touch id that begins while still down is cancelled first; moves, ends and
    // cancels of an unknown id are ignored.
    void dispatchTouch(EventTouch::EventCode code, int id, const Vec2& designPoint);
    void cancelAllTouches();  // every touch in progress gets its cancel (going to the background)
    size_t activeTouchCount() const { return touches_.size(); }
    void dispatchKey(EventKeyboard::KeyCode key, bool pressed);
    void dispatchMouse(EventMouse::MouseEventType type, const Vec2& designPoint,
                       EventMouse::MouseButton button = EventMouse::MouseButton::BUTTON_UNSET,
                       float scrollX = 0.f, float scrollY = 0.f);

    size_t listenerCount() const;  // registered listeners (tests)

private:
    std::vector<EventListener*> orderedListeners(int type);
    void collectSceneGraph(Node* node, std::unordered_map<Node*, int>& ranks, int& counter) const;
    void dispatchTouchPhase(EventTouch::EventCode code, Touch* touch);
    void enlist(EventListener* listener);
    void unregister(EventListener* listener);
    void compact();
    template <typename F>
    void forTargets(Node* node, bool recursive, F&& f);

    std::vector<EventListener*> listeners_;  // retained, registration order
    std::map<int, Touch*> touches_;          // retained, by id
    Vec2 mouseLocation_, mouseStart_;
    unsigned long long nextOrder_ = 1;
    int dispatching_ = 0;
    bool hasRemoved_ = false;
    bool enabled_ = true;
};

}  // namespace eng
