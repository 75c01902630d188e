/*
 * Creates autoreleased mouse listeners; one kept without registering needs a retain.
 */
#include "engine/events/EventListenerMouse.h"

namespace eng {

EventListenerMouse* EventListenerMouse::create() {
    auto* l = new EventListenerMouse();
    l->autorelease();
    return l;
}

}  // namespace eng
