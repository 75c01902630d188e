#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

// A listener registered with the event dispatcher, either on a node (scene-graph priority: it gets
// events in the reverse of the draw order while the node is in the running scene) or with a fixed
// priority. The dispatcher retains it while registered.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, MOUSE, KEYBOARD };

    Type getType() const { return type_; }
    virtual bool checkAvailable() const = 0;  // has at least the callback the dispatcher needs

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Engine side, set by the dispatcher.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }
    bool isPaused() const { return paused_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long long order_ = 0;  // registration order
};

}  // namespace eng
