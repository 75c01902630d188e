#pragma once

#include <functional>

#include "game/balls/BaseBall.h"

// A helm: at each turn's end it turns its six neighbours one place around it.
class HelmBall : public BaseBall {
public:
    HelmBall();
    static constexpr KindType kKind = static_cast<KindType>(18);
    // Plays the helm's turn: `onStep` each frame of it with the animation's node, `onFinish` at its end.
    virtual void playRotateAnim(std::function<void(eng::Node*)> onStep, std::function<void()> onFinish);
};
