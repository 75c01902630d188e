/*
 * Runs actions on nodes frame by frame and copes with callbacks that change the lists meanwhile.
 * Each node with actions has one live record, held in targets_ for the walk and in byTarget_ for
 * lookup. addAction() appends an entry, update() starts and steps it, and dropEntry() stops and
 * releases it, leaving an empty slot. While walking_ is above zero no record is deleted; compact()
 * clears away empty slots and records once the outermost walk ends, so the removal methods raise
 * walking_, drop, lower it and then call compact().
 */
#include "engine/actions/ActionManager.h"

#include <exception>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {

// Runs a piece of action code so that a throwing game callback costs its action, never the frame.
template <typename Fn>
bool runGuarded(const char* what, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        log("action %s threw: %s; the action is dropped", what, e.what());
    } catch (...) {
        log("action %s threw; the action is dropped", what);
    }
    return false;
}

}  // namespace

ActionManager::~ActionManager() {
    removeAllActions();
    // Only a stop() that started new actions leaves records behind; drop them without stepping.
    for (TargetActions* record : targets_) {
        for (Entry& entry : record->entries) {
            if (entry.action) {
                entry.action->managedTarget_ = nullptr;
                entry.action->release();
            }
        }
        delete record;
    }
}

ActionManager::TargetActions* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: addAction without %s ignored", action ? "a target" : "an action");
        return;
    }
    // An action has one target and one clock, so it can be in a single list at a time.
    if (action->managedTarget_) {
        log("ActionManager: an action already running cannot be added again; ignored");
        return;
    }
    TargetActions* record = find(target);
    if (!record) {
        record = new TargetActions;
        record->target = target;
        // Used for a new record only; a node that already has one keeps its own paused state.
        record->paused = paused;
        targets_.push_back(record);
        byTarget_[target] = record;
    }
    action->retain();
    action->managedTarget_ = target;
    Entry entry;
    entry.action = action;
    // An action added from a callback waits for the next update(), so it doesn't get a step of the
    // frame that is already running.
    entry.fresh = updating_;
    record->entries.push_back(entry);
    if (updating_) anyFresh_ = true;
}

void ActionManager::dropEntry(Entry& entry) {
    Action* action = entry.action;
    if (!action) return;
    // Empty the slot first: stop() may call back into the manager.
    entry.action = nullptr;
    action->managedTarget_ = nullptr;
    // An action that was never started gets no stop. The entry mustn't be touched after this call,
    // as new actions added by stop() can move the vector's storage.
    if (entry.started) runGuarded("stop", [action] { action->stop(); });
    action->release();
    anyRemoved_ = true;
}

void ActionManager::dropTarget(TargetActions* record) {
    record->dead = true;
    // Unlinked before any stop() runs, so an action that stop() adds to this node gets a new
    // record instead of joining the dead one.
    auto it = byTarget_.find(record->target);
    if (it != byTarget_.end() && it->second == record) byTarget_.erase(it);
    std::vector<Entry> entries;
    entries.swap(record->entries);
    ++walking_;
    for (Entry& entry : entries) dropEntry(entry);
    --walking_;
    anyRemoved_ = true;
    compact();
}

void ActionManager::removeAllActions() {
    ++walking_;
    // Walks a copy, since a stop() may append records; those aren't in the copy and stay.
    std::vector<TargetActions*> records = targets_;
    for (TargetActions* record : records) {
        if (!record->dead) dropTarget(record);
    }
    --walking_;
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (TargetActions* record = find(target)) dropTarget(record);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->managedTarget_) return;
    TargetActions* record = find(action->managedTarget_);
    if (!record) return;
    ++walking_;
    for (size_t i = 0; i < record->entries.size(); ++i) {
        if (record->entries[i].action == action) {
            dropEntry(record->entries[i]);
            break;
        }
    }
    --walking_;
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    TargetActions* record = find(target);
    if (!record) return;
    ++walking_;
    for (size_t i = 0; i < record->entries.size(); ++i) {
        Action* action = record->entries[i].action;
        if (action && action->getTag() == tag) {
            // Only the earliest match goes; removeAllActionsByTag() takes the rest too.
            dropEntry(record->entries[i]);
            break;
        }
    }
    --walking_;
    compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    TargetActions* record = find(target);
    if (!record) return;
    // Index walk: a stop() may add actions to this very list.
    ++walking_;
    for (size_t i = 0; i < record->entries.size(); ++i) {
        Action* action = record->entries[i].action;
        if (action && action->getTag() == tag) dropEntry(record->entries[i]);
    }
    --walking_;
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    TargetActions* record = find(target);
    if (!record) return nullptr;
    for (const Entry& entry : record->entries) {
        if (entry.action && entry.action->getTag() == tag) return entry.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    TargetActions* record = find(target);
    if (!record) return 0;
    size_t count = 0;
    for (const Entry& entry : record->entries) {
        // Waiting and paused actions count too; only emptied slots are left out.
        if (entry.action) ++count;
    }
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    // Without a record there is nothing to mark, so a pause set before the first action isn't
    // remembered.
    if (TargetActions* record = find(target)) record->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetActions* record = find(target)) record->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    TargetActions* record = find(target);
    return record && record->paused;
}

void ActionManager::update(float dt) {
    if (updating_) return;  // a callback stepping the manager again would step actions twice
    updating_ = true;
    ++walking_;
    // Index walks throughout: callbacks may add targets and actions (they wait, marked fresh) or
    // remove them (their slots are emptied, never erased, until the walk is over).
    for (size_t i = 0; i < targets_.size(); ++i) {
        TargetActions* record = targets_[i];
        if (record->dead || record->paused) continue;
        Node* target = record->target;
        target->retain();  // a callback may remove and release the node
        for (size_t j = 0; j < record->entries.size(); ++j) {
            // Tested again for each entry, since the previous action may have paused the node or
            // removed its actions.
            if (record->dead || record->paused) break;
            Action* action = record->entries[j].action;
            if (!action || record->entries[j].fresh) continue;
            // Looks the slot up afresh because a callback may have emptied it or, through
            // dropTarget(), swapped the whole list away.
            auto stillHere = [record, j, action] {
                return j < record->entries.size() && record->entries[j].action == action;
            };
            // Keeps the action alive if its own callback removes it.
            action->retain();
            bool ok = runGuarded("step", [&] {
                if (!record->entries[j].started) {
                    // Set before the start, so an action whose start throws halfway still gets its
                    // stop().
                    record->entries[j].started = true;
                    action->startWithTarget(target);
                }
                if (stillHere()) action->step(dt);
            });
            if (stillHere() && (!ok || action->isDone())) dropEntry(record->entries[j]);
            action->release();
        }
        target->release();  // may destroy it; its destructor empties this record
    }
    --walking_;
    updating_ = false;
    if (anyFresh_) {
        anyFresh_ = false;
        for (TargetActions* record : targets_) {
            for (Entry& entry : record->entries) entry.fresh = false;
        }
    }
    compact();
}

void ActionManager::compact() {
    // Leaves anyRemoved_ set during a walk, so the outermost caller still cleans up.
    if (walking_ > 0 || !anyRemoved_) return;
    anyRemoved_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < targets_.size(); ++i) {
        TargetActions* record = targets_[i];
        auto& entries = record->entries;
        size_t live = 0;
        for (size_t j = 0; j < entries.size(); ++j) {
            // Live entries slide down in order: A, empty, C becomes A, C.
            if (entries[j].action) entries[live++] = entries[j];
        }
        entries.resize(live);
        if (live == 0) {
            auto it = byTarget_.find(record->target);
            // The map may already point to a newer record for the same node, which has to stay.
            if (it != byTarget_.end() && it->second == record) byTarget_.erase(it);
            // The paused flag goes with the record, so the next addAction() sets it anew.
            delete record;
            continue;
        }
        targets_[kept++] = record;
    }
    targets_.resize(kept);
}

}  // namespace eng
