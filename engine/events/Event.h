#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

// Something the dispatcher hands to listeners: a touch, a mouse or a key event. While a listener
// runs, getCurrentTarget() is the node it is attached to (null for fixed-priority listeners).
class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD, MOUSE };

    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }

    void stopPropagation() { stopped_ = true; }  // later listeners do not get this event
    bool isStopped() const { return stopped_; }
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

}  // namespace eng
