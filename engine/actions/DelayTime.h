#pragma once

#include "engine/actions/ActionInterval.h"

namespace eng {

// Waits; in a sequence it holds back what follows.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }

    void update(float) override {}
    DelayTime* clone() const override { return create(duration_); }
    DelayTime* reverse() const override { return create(duration_); }
};

}  // namespace eng
