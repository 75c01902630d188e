#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;
class ActionManager;

// Something that changes a node over time: moved, faded, called back. The action manager starts it on
// its node (startWithTarget), steps it once per frame with the frame's dt until isDone(), then stops
// it. Interval actions turn the elapsed time into update(t) with t from 0 to exactly 1.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A copy ready to run on another node, or null for actions that cannot be copied.
    virtual Action* clone() const { return nullptr; }
    // The action that undoes this one, or null when there is none.
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();           // after this the action has no target
    virtual void step(float dt);   // once per frame while running
    virtual void update(float t);  // t in [0, 1]

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* target) { originalTarget_ = target; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    ~Action() override;

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;

private:
    friend class ActionManager;
    Node* managedTarget_ = nullptr;  // the node whose action list holds this action, if any
};

}  // namespace eng
