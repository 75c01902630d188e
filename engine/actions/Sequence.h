#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace eng {

// Runs its actions one after the other, each started on the node when the one before it ends. A
// step that covers several of them ends each in turn with update(1), exactly once, in order; a
// callback that stops the sequence (or every action of the node) ends the step there.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped, so a trailing nullptr (or an action whose create failed) is harmless.
    template <typename... Actions>
    static Sequence* create(Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool init(const std::vector<FiniteTimeAction*>& actions);
    const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;    // null when a part cannot be copied
    Sequence* reverse() const override;  // null when a part cannot be reversed

    ~Sequence() override;

private:
    std::vector<FiniteTimeAction*> actions_;  // held
    std::vector<float> starts_;               // when each part starts, in seconds
    size_t current_ = 0;                      // the first part not yet ended
    bool currentStarted_ = false;
};

}  // namespace eng
