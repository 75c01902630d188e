#pragma once

#include "engine/actions/MoveBy.h"

namespace eng {

// Moves the node to a position (in its parent's space); it stands exactly there at the end.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override { return create(duration_, end_); }
    MoveTo* reverse() const override { return nullptr; }

private:
    Vec2 end_;
};

}  // namespace eng
