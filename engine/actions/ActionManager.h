#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Action;
class Node;

// Runs every node's actions: the scheduler calls update(dt) once a frame, after the timers, with
// the time scale applied. An action added now takes its first step in the next update; one added
// while an update runs (from an action's callback) waits for the update after it. Actions of a
// paused node keep their place and do not step. During a step the action and its node are held, so
// a callback may stop any action, stop every action of its node, or remove and destroy the node.
// The manager does not own the nodes: a node removes its actions when it is cleaned up or destroyed.
class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);  // the first action with that tag
    void removeAllActionsByTag(int tag, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        Action* action = nullptr;  // held; null once removed
        bool started = false;
        bool fresh = false;  // added during the running update: steps from the next one
    };
    struct TargetActions {
        Node* target = nullptr;
        std::vector<Entry> entries;
        bool paused = false;
        bool dead = false;  // every action removed; the record goes once no update walks the list
    };

    TargetActions* find(const Node* target) const;
    void dropEntry(Entry& entry);
    void dropTarget(TargetActions* record);
    void compact();  // drops emptied slots and records unless a walk is in progress

    std::vector<TargetActions*> targets_;  // in order of their first action, so updates are repeatable
    std::unordered_map<const Node*, TargetActions*> byTarget_;
    bool updating_ = false;  // inside update(): new actions are marked fresh
    int walking_ = 0;        // lists are being walked: removed slots stay until the walk ends
    bool anyFresh_ = false;
    bool anyRemoved_ = false;
};

}  // namespace eng
