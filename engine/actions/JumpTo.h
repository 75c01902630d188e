#pragma once

#include "engine/actions/JumpBy.h"

namespace eng {

// Hops the node to a position (in its parent's space); it lands exactly there.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override { return create(duration_, end_, height_, jumps_); }
    JumpTo* reverse() const override { return nullptr; }

private:
    Vec2 end_;
};

}  // namespace eng
