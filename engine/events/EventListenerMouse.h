#pragma once

#include <functional>

#include "engine/events/EventListener.h"

namespace eng {

class EventMouse;

// Mouse buttons, moves and the wheel. Every registered mouse listener gets every mouse event in
// dispatch order unless one calls stopPropagation() on it.
class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* create();

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

    bool checkAvailable() const override { return true; }

private:
    EventListenerMouse() : EventListener(Type::MOUSE) {}
};

}  // namespace eng
