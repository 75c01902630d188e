#pragma once

#include "engine/actions/ActionInterval.h"

namespace eng {

// Runs an action a given number of times, restarting it on the node each time. A step that covers
// several rounds ends each round with update(1), exactly once.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);

    FiniteTimeAction* getInnerAction() const { return inner_; }
    unsigned int getTimes() const { return times_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

    ~Repeat() override;

private:
    FiniteTimeAction* inner_ = nullptr;  // held
    unsigned int times_ = 0;
    unsigned int finished_ = 0;  // rounds ended so far
    bool innerStarted_ = false;
};

}  // namespace eng
