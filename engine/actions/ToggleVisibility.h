#pragma once

#include "engine/actions/ActionInstant.h"

namespace eng {

// Flips the node between visible and invisible.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }

    void update(float t) override;
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
};

}  // namespace eng
