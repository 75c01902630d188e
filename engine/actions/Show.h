#pragma once

#include "engine/actions/ActionInstant.h"

namespace eng {

// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }

    void update(float t) override;
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;  // a Hide
};

}  // namespace eng
