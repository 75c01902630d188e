#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace eng {

// Runs its actions together, all started at once; it lasts as long as the longest. Each ends with
// update(1) exactly once, when its own time is up.
class Spawn : public ActionInterval {
public:
    // Null entries are skipped, so a trailing nullptr (or an action whose create failed) is harmless.
    template <typename... Actions>
    static Spawn* create(Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool init(const std::vector<FiniteTimeAction*>& actions);
    const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

    ~Spawn() override;

private:
    std::vector<FiniteTimeAction*> actions_;  // held
    std::vector<char> running_;               // started and not yet ended, per action
};

}  // namespace eng
