#pragma once

#include <functional>

#include "game/balls/BaseBall.h"

// A helm: at each turn's end its wheel turns and carries its six neighbours one place around it;
// an odd value turns to the left, an even one to the right.
class HelmBall : public BaseBall {
public:
    HelmBall();
    static constexpr KindType kKind = static_cast<KindType>(18);
    static constexpr const char* kRotateKey = "helm_rotate_update";

    void updateValue() override;  // the wheel's face follows the turning sense
    void playDropBallAnim() override;
    // Plays the helm's turn: `onStep` each frame of it with the turning "root" node, `onFinish`
    // at its end.
    virtual void playRotateAnim(std::function<void(eng::Node*)> onStep, std::function<void()> onFinish);
    eng::Node* getBgNode() const { return bgNode; }

protected:
    eng::Node* bgNode = nullptr;
};
