#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace eng {

// Calls a function once when it runs; in a sequence, when the parts before it have ended. The
// function may stop actions or remove and destroy the node it runs on.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);

    virtual void execute();  // a throwing function is logged; the sequence goes on
    void update(float t) override;
    CallFunc* clone() const override { return create(fn_); }
    CallFunc* reverse() const override { return create(fn_); }

private:
    std::function<void()> fn_;
};

}  // namespace eng
