#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace eng {

// Fades the node's own opacity to a value (0-255) over the duration.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(duration_, to_); }
    FadeTo* reverse() const override { return nullptr; }

protected:
    uint8_t from_ = 255;
    uint8_t to_ = 255;
};

}  // namespace eng
