/*
 * Keeps the listener list and turns each input into a series of guarded callbacks. A dispatch asks
 * orderedListeners for a sorted snapshot of one kind, retains its entries, raises dispatching_,
 * runs the callbacks, then undoes this and calls compact. Removal has two steps for that reason:
 * unregister only marks a listener, and compact drops the marked ones from listeners_ once no
 * dispatch is running. Touches also carry state from call to call: touches_ holds those that are
 * down, and a listener's claimed_ list decides which later phases reach it.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <exception>

#include "engine/base/Log.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {

// Runs one listener callback; an exception is logged and stops there, never crossing into the
// host's input loop.
template <typename F>
void guarded(const char* what, F&& f) {
    try {
        // The dispatch loops rely on this returning normally: an escaping exception would skip
        // their releases and leave dispatching_ raised, after which compact would no longer run.
        f();
    } catch (const std::exception& e) {
        log("EventDispatcher: a %s handler threw: %s", what, e.what());
    } catch (...) {
        log("EventDispatcher: a %s handler threw", what);
    }
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

// Touches still down are released without a cancelled callback. Listeners may outlive the
// dispatcher through other references, so their registration is cleared before the release.
EventDispatcher::~EventDispatcher() {
    for (auto& kv : touches_) kv.second->release();
    for (EventListener* l : listeners_) {
        l->registered_ = false;
        l->node_ = nullptr;
        l->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->registered_) {
        log("EventDispatcher: listener already registered; not added again");
        return;
    }
    // This only logs. The listener is still registered, and since onTouchBegan is looked up at
    // dispatch time, a callback set later works.
    if (!listener->checkAvailable())
        log("EventDispatcher: a touch listener without onTouchBegan gets no touches");
    // The node is stored without being retained.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // On a node that is not running yet the listener starts paused and stays so until
    // resumeEventListenersForTarget reaches it.
    listener->paused_ = !node->isRunning();
    // Balanced by the decrement in unregister; forTargets trusts this count to skip nodes without
    // listeners.
    ++node->listenerCount_;
    enlist(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) return;
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is the scene graph's; using 1");
        fixedPriority = 1;
    }
    if (listener->registered_) {
        log("EventDispatcher: listener already registered; not added again");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    listener->paused_ = false;
    enlist(listener);
}

void EventDispatcher::enlist(EventListener* listener) {
    listener->registered_ = true;
    // A listener that reuses its old slot gets a new number too, so it ranks as the latest added.
    listener->order_ = nextOrder_++;
    // Removed and added again during one dispatch: its old slot (and reference) is still there.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    // This reference belongs to listeners_ and is given back in compact or the destructor.
    listener->retain();
    listeners_.push_back(listener);
}

// Leaves listeners_ untouched, so callers may use it while iterating that list. The early return
// makes a second removal harmless to the node's count.
void EventDispatcher::unregister(EventListener* listener) {
    if (!listener->registered_) return;
    listener->registered_ = false;
    if (listener->node_) --listener->node_->listenerCount_;
    listener->node_ = nullptr;
    // Without this, a listener removed and added again could receive later phases of a touch it
    // claimed in its former registration.
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
    hasRemoved_ = true;
}

// Does nothing while a dispatch is running; the outermost dispatch calls it again at its end. A
// listener re-added by then has registered_ set and simply keeps its slot.
void EventDispatcher::compact() {
    if (!hasRemoved_ || dispatching_) return;
    std::vector<EventListener*> keep;
    std::vector<EventListener*> gone;
    for (EventListener* l : listeners_) (l->registered_ ? keep : gone).push_back(l);
    listeners_.swap(keep);
    hasRemoved_ = false;
    // Releasing can destroy a listener along with whatever its callbacks captured, and that may
    // call back into the dispatcher. The list and the flag are therefore settled first.
    for (EventListener* l : gone) l->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // Compares pointers before anything is read through the argument, so a listener this
    // dispatcher does not hold is ignored.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) return;
    unregister(listener);
    compact();
}

template <typename F>
void EventDispatcher::forTargets(Node* node, bool recursive, F&& f) {
    // Calls f for the registered listeners of the node and, if recursive, of its whole subtree.
    // Children are visited even when the node itself has no listeners. The callback must not add
    // to or shrink listeners_, which is being iterated.
    if (!node) return;
    if (node->listenerCount_ > 0)
        for (EventListener* l : listeners_)
            if (l->registered_ && l->node_ == node) f(l);
    if (recursive)
        for (Node* c : node->getChildren()) forTargets(c, true, f);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    forTargets(node, recursive, [this](EventListener* l) { unregister(l); });
    // Has to wait until the walk is over, because it replaces the list being walked.
    compact();
}

void EventDispatcher::removeAllEventListeners() {
    // During a dispatch this also silences the rest of the current snapshot, since the loops test
    // registered_ before each callback.
    for (EventListener* l : listeners_) unregister(l);
    compact();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    // Pausing is separate from setEnabled: a listener needs both enabled_ set and paused_ clear to
    // be called, so resuming does not turn on a disabled one.
    forTargets(node, recursive, [](EventListener* l) { l->paused_ = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    forTargets(node, recursive, [](EventListener* l) { l->paused_ = false; });
}

size_t EventDispatcher::listenerCount() const {
    size_t n = 0;
    // Marked listeners stay in the list until compact, so its size can exceed this count during a
    // dispatch.
    for (EventListener* l : listeners_) n += l->registered_ ? 1 : 0;
    return n;
}

// Numbers the nodes in draw order, and a higher number means nearer the top. For a parent with
// children A (z -1) and B (z 0), starting at 0, A gets 0, the parent 1 and B 2, so events go to B,
// the parent, then A. The split relies on children with negative z coming first in getChildren().
void EventDispatcher::collectSceneGraph(Node* node, std::unordered_map<Node*, int>& ranks,
                                        int& counter) const {
    // The draw order: children with z < 0, the node, then the other children. Visibility is not
    // checked on purpose: listeners on hidden nodes still get events. Only nodes that carry a
    // listener are in `ranks`; the others just advance the counter.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectSceneGraph(children[i], ranks, counter);
    auto it = ranks.find(node);
    if (it != ranks.end()) it->second = counter;
    ++counter;
    for (; i < children.size(); ++i) collectSceneGraph(children[i], ranks, counter);
}

// The returned pointers are not retained; both callers retain them before running a callback.
std::vector<EventListener*> EventDispatcher::orderedListeners(int type) {
    std::vector<EventListener*> negative, graph, positive;
    bool anyGraph = false;
    for (EventListener* l : listeners_) {
        if (!l->registered_ || static_cast<int>(l->getType()) != type) continue;
        if (l->node_) {
            anyGraph = true;
            graph.push_back(l);
        } else {
            (l->fixedPriority_ < 0 ? negative : positive).push_back(l);
        }
    }
    // order_ differs between registrations, so ties are settled without needing a stable sort.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::sort(negative.begin(), negative.end(), byPriority);
    std::sort(positive.begin(), positive.end(), byPriority);

    std::vector<EventListener*> result(negative);
    if (anyGraph) {
        std::unordered_map<Node*, int> drawOrder;
        // -1 means not reached by the walk. Several listeners on one node share a single entry,
        // and with no running scene every rank stays -1, which leaves all scene-graph listeners
        // out.
        for (EventListener* l : graph) drawOrder.emplace(l->node_, -1);
        int counter = 0;
        if (Scene* scene = Director::getInstance()->getRunningScene())
            collectSceneGraph(scene, drawOrder, counter);
        // Example: listeners with (rank, order) of (2, 5), (0, 6) and (2, 7) come out as 7, 5, 6.
        std::vector<std::pair<int, EventListener*>> ranked;
        for (EventListener* l : graph) {
            int rank = drawOrder[l->node_];
            if (rank < 0 || !l->node_->isRunning()) continue;  // not in the running scene
            ranked.push_back({rank, l});
        }
        // Topmost node first; on one node the later-added listener first.
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first > b.first;
            return a.second->order_ > b.second->order_;
        });
        for (auto& r : ranked) result.push_back(r.second);
    }
    result.insert(result.end(), positive.begin(), positive.end());
    return result;
}

// --- touches --------------------------------------------------------------------------------

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, int id, const Vec2& designPoint) {
    if (code == EventTouch::EventCode::BEGAN) {
        // The nested cancel erases the old entry and drops its reference before the new touch
        // takes over the id.
        if (touches_.count(id))
            dispatchTouch(EventTouch::EventCode::CANCELLED, id, touches_[id]->getLocation());
        Touch* touch = new Touch(id, designPoint);
        // The map takes over the reference from new, so there is no extra retain.
        touches_[id] = touch;
        dispatchTouchPhase(code, touch);
        return;
    }
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* touch = it->second;
    // Keeps the touch alive through the callbacks after the map's reference is gone.
    touch->retain();
    touch->moveTo(designPoint);
    if (code != EventTouch::EventCode::MOVED) {
        // Erased before the callbacks run, so handlers see the touch as no longer active and may
        // begin a new one with the same id.
        touches_.erase(it);
        touch->release();  // the map's reference
    }
    dispatchTouchPhase(code, touch);
    touch->release();
}

void EventDispatcher::cancelAllTouches() {
    // Works from a copy because each cancel erases from touches_. If a handler has already ended
    // one of these ids, its cancel finds nothing and is ignored.
    std::vector<std::pair<int, Vec2>> down;
    for (auto& kv : touches_) down.push_back({kv.first, kv.second->getLocation()});
    for (auto& d : down) dispatchTouch(EventTouch::EventCode::CANCELLED, d.first, d.second);
}

void EventDispatcher::dispatchTouchPhase(EventTouch::EventCode code, Touch* touch) {
    if (!enabled_) return;
    std::vector<EventListener*> order =
        orderedListeners(static_cast<int>(EventListener::Type::TOUCH_ONE_BY_ONE));
    // A handler may drop the last outside reference to a listener further down the snapshot; this
    // keeps the pointer valid.
    for (EventListener* l : order) l->retain();
    // A counter rather than a flag, because a handler may inject further input and nest
    // dispatches.
    ++dispatching_;

    // A new event is made for each phase, so stopPropagation() in one phase does not affect the
    // next.
    EventTouch* event = new EventTouch();
    event->setEventCode(code);
    event->setTouches({touch});
    // During BEGAN the map may hold the only reference, and a handler that cancels this touch
    // would drop it in mid-loop.
    touch->retain();

    for (EventListener* base : order) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        // An earlier handler may have removed this listener since the snapshot was taken.
        if (!l->registered_) continue;
        bool claimedBefore = false;
        if (code != EventTouch::EventCode::BEGAN) {
            auto it = std::find(l->claimed_.begin(), l->claimed_.end(), touch);
            if (it == l->claimed_.end()) continue;
            claimedBefore = true;
            // The claim ends with the touch even when this listener is skipped below.
            if (code != EventTouch::EventCode::MOVED) l->claimed_.erase(it);
        }
        if (!l->enabled_ || l->paused_) continue;
        if (l->node_ && !l->node_->isRunning()) continue;
        event->setCurrentTarget(l->node_);
        bool swallowThis = false;
        if (code == EventTouch::EventCode::BEGAN) {
            auto fn = l->onTouchBegan;  // a handler may replace its own callback
            if (!fn) continue;
            // Stays false if the handler throws, so a failed began leaves the touch unclaimed.
            bool claimed = false;
            guarded("touch-began", [&] { claimed = fn(touch, event); });
            // A handler that removed its own listener had its claims cleared by unregister and
            // must not gain a new one here.
            if (claimed && l->registered_) {
                l->claimed_.push_back(touch);
                swallowThis = l->swallow_;  // read after the handler: it may have changed the flag
            }
        } else if (claimedBefore) {
            std::function<void(Touch*, Event*)> fn;
            const char* what = "touch-cancelled";
            switch (code) {
                case EventTouch::EventCode::MOVED:
                    fn = l->onTouchMoved;
                    what = "touch-moved";
                    break;
                case EventTouch::EventCode::ENDED:
                    fn = l->onTouchEnded;
                    what = "touch-ended";
                    break;
                default:
                    fn = l->onTouchCancelled;
                    break;
            }
            if (fn) guarded(what, [&] { fn(touch, event); });
            // Applies even when the phase has no callback: the claim and the flag are enough to
            // swallow.
            swallowThis = l->swallow_;
        }
        if (swallowThis || event->isStopped()) break;
    }

    // Claims are plain addresses, so one left behind could match a later touch allocated in the
    // same place. The whole of listeners_ is searched, as the snapshot omits listeners outside the
    // running scene.
    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
        // Claimers that were not reached (their node left the scene meanwhile) forget it too.
        for (EventListener* base : listeners_)
            if (base->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
                auto& claimed = static_cast<EventListenerTouchOneByOne*>(base)->claimed_;
                claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
            }
    }
    touch->release();
    event->release();
    // Must come before compact, which refuses to work while this is above zero.
    --dispatching_;
    for (EventListener* l : order) l->release();
    compact();
}

// --- keys and mouse -------------------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !enabled_) return;
    EventListener::Type type;
    // The type chosen here also decides the casts below, so an event's getType() must agree with
    // its real class.
    switch (event->getType()) {
        case Event::Type::KEYBOARD:
            type = EventListener::Type::KEYBOARD;
            break;
        case Event::Type::MOUSE:
            type = EventListener::Type::MOUSE;
            break;
        default:
            log("EventDispatcher: touch events go through dispatchTouch");
            return;
    }
    event->retain();
    std::vector<EventListener*> order = orderedListeners(static_cast<int>(type));
    for (EventListener* l : order) l->retain();
    ++dispatching_;
    for (EventListener* l : order) {
        // Tested anew for each listener, because an earlier handler may have removed, disabled or
        // paused it.
        if (!l->registered_ || !l->enabled_ || l->paused_) continue;
        if (l->node_ && !l->node_->isRunning()) continue;
        event->setCurrentTarget(l->node_);
        if (type == EventListener::Type::KEYBOARD) {
            auto* k = static_cast<EventListenerKeyboard*>(l);
            auto* e = static_cast<EventKeyboard*>(event);
            auto fn = e->isPressed() ? k->onKeyPressed : k->onKeyReleased;  // copies: may be replaced
            if (fn) guarded("key", [&] { fn(e->getKeyCode(), e); });
        } else {
            auto* m = static_cast<EventListenerMouse*>(l);
            auto* e = static_cast<EventMouse*>(event);
            std::function<void(EventMouse*)> fn;
            switch (e->getMouseEventType()) {
                case EventMouse::MouseEventType::MOUSE_DOWN:
                    fn = m->onMouseDown;
                    break;
                case EventMouse::MouseEventType::MOUSE_UP:
                    fn = m->onMouseUp;
                    break;
                case EventMouse::MouseEventType::MOUSE_MOVE:
                    fn = m->onMouseMove;
                    break;
                case EventMouse::MouseEventType::MOUSE_SCROLL:
                    fn = m->onMouseScroll;
                    break;
                // MOUSE_NONE ends up here with fn empty, so no callback runs.
                default:
                    break;
            }
            if (fn) guarded("mouse", [&] { fn(e); });
        }
        // The flag is not reset here, so an event that is already stopped would reach only the
        // first eligible listener if dispatched again.
        if (event->isStopped()) break;
    }
    --dispatching_;
    for (EventListener* l : order) l->release();
    event->release();
    compact();
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode key, bool pressed) {
    auto* e = new EventKeyboard(key, pressed);
    dispatchEvent(e);
    // Drops the creating reference; a handler that wants to keep the event must retain it.
    e->release();
}

void EventDispatcher::dispatchMouse(EventMouse::MouseEventType type, const Vec2& designPoint,
                                    EventMouse::MouseButton button, float scrollX, float scrollY) {
    // Only a button press moves the start point. After a press at (10, 10), a move to (13, 14)
    // reports start (10, 10), previous (10, 10) and delta (3, 4).
    if (type == EventMouse::MouseEventType::MOUSE_DOWN) mouseStart_ = designPoint;
    Vec2 previous = mouseLocation_;
    // Stored before dispatching, so a handler that injects another mouse event gets this position
    // as its previous one.
    mouseLocation_ = designPoint;
    auto* e = new EventMouse(type);
    e->setMouseButton(button);
    e->setLocation(designPoint, previous, mouseStart_);
    e->setScrollData(scrollX, scrollY);
    dispatchEvent(e);
    e->release();
}

}  // namespace eng
