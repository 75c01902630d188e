#pragma once

#include "game/balls/BaseBall.h"

// A lightning ball: cleared, it strikes every ball of its row with a bolt across the screen.
class LightningBall : public BaseBall {
public:
    LightningBall();
    static constexpr KindType kKind = static_cast<KindType>(2);
    static constexpr const char* kBoltCsb = "res/game/ui/Animation/anim58_Lightning.csb";

    void playClearBallAnim() override;
    // The bolt across the whole board at the ball's height, on the board's effect layer.
    static void playSceneLightning(BaseBall* ball, const char* csbPath);
};
