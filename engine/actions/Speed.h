#pragma once

#include "engine/actions/Action.h"

namespace eng {

class ActionInterval;

// Runs an interval action faster (speed > 1) or slower (< 1) than its own time.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    bool init(ActionInterval* action, float speed);

    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    ActionInterval* getInnerAction() const { return inner_; }

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    Speed* clone() const override;
    Speed* reverse() const override;

    ~Speed() override;

private:
    ActionInterval* inner_ = nullptr;  // held
    float speed_ = 1.f;
};

}  // namespace eng
