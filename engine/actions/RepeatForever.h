#pragma once

#include "engine/actions/ActionInterval.h"

namespace eng {

// Runs an interval action over and over until it is stopped; the time left over when a round ends
// is carried into the next round.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    ActionInterval* getInnerAction() const { return inner_; }

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    ~RepeatForever() override;

private:
    ActionInterval* inner_ = nullptr;  // held
};

}  // namespace eng
