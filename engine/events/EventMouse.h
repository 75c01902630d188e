#pragma once

#include "engine/base/Geometry.h"
#include "engine/events/Event.h"

namespace eng {

// A mouse button, move or wheel event (the level editor's input). Locations are in design units,
// origin bottom-left; the scroll amounts are the wheel's steps (y > 0: away from the player).
class EventMouse : public Event {
public:
    enum class MouseEventType { MOUSE_NONE, MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };
    enum class MouseButton { BUTTON_UNSET = -1, BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };

    explicit EventMouse(MouseEventType type) : Event(Type::MOUSE), mouseType_(type) {}

    MouseEventType getMouseEventType() const { return mouseType_; }
    MouseButton getMouseButton() const { return button_; }
    void setMouseButton(MouseButton button) { button_ = button; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }  // where the last button went down
    Vec2 getDelta() const { return location_ - previous_; }
    float getCursorX() const { return location_.x; }
    float getCursorY() const { return location_.y; }
    void setLocation(const Vec2& location, const Vec2& previous, const Vec2& start) {
        location_ = location;
        previous_ = previous;
        start_ = start;
    }
    float getScrollX() const { return scrollX_; }
    float getScrollY() const { return scrollY_; }
    void setScrollData(float x, float y) {
        scrollX_ = x;
        scrollY_ = y;
    }

private:
    MouseEventType mouseType_;
    MouseButton button_ = MouseButton::BUTTON_UNSET;
    Vec2 location_, previous_, start_;
    float scrollX_ = 0.f, scrollY_ = 0.f;
};

}  // namespace eng
