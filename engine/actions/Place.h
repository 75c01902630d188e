#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/base/Geometry.h"

namespace eng {

// Puts the node at a position (in its parent's space) at once.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position) {
        position_ = position;
        return true;
    }

    void update(float t) override;
    Place* clone() const override { return create(position_); }

private:
    Vec2 position_;
};

}  // namespace eng
