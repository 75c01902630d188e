#pragma once

#include "engine/actions/ActionInstant.h"

namespace eng {

// Makes the node invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }

    void update(float t) override;
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;  // a Show
};

}  // namespace eng
