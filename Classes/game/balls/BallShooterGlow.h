#pragma once

#include "engine/base/Ref.h"

namespace eng {
class Node;
}
class BaseBall;
class CsbNode;

// The glow around the ball that is next to be shot, tinted with the ball's colour; built the first
// time it shows. Owned by its ball, whose child the glow is.
class BallShooterGlow {
public:
    explicit BallShooterGlow(BaseBall& ball) : ball_(ball) {}

    void show(bool show);
    bool isShown() const { return shooterLightShown; }

private:
    BaseBall& ball_;
    eng::WeakRef<CsbNode> shooterLightNode;
    bool shooterLightShown = false;
    eng::WeakRef<eng::Node> shooterLightTint;
};
