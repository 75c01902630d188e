#pragma once

#include "engine/actions/ActionInstant.h"

namespace eng {

// Removes the node from its parent, by default with cleanup (its timers and actions, this one's
// sequence included, stop). The node may be destroyed by it; the action manager holds it until the
// step is over.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup) {
        cleanup_ = cleanup;
        return true;
    }

    void update(float t) override;
    RemoveSelf* clone() const override { return create(cleanup_); }

private:
    bool cleanup_ = true;
};

}  // namespace eng
