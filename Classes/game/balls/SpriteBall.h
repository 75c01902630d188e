#pragma once

#include "game/balls/BaseBall.h"

class CsbNode;

// A spirit ball: it carries a spirit, and any hit or fall frees it; the freed spirit flies to a
// ball near the bottom of the board and hits it.
class SpriteBall : public BaseBall {
public:
    SpriteBall();
    static constexpr KindType kKind = static_cast<KindType>(7);
    static constexpr const char* kSpiritCsb = "res/game/ui/Animation/ball/anim54_Spirit.csb";
    static constexpr int kFreeSpiritZ = 1000006;

    void initView() override;
    void playClearBallAnim() override;
    void playDropBallAnim() override;  // a spirit ball never falls: it clears where it is
    void onBallDestroy() override;
    CsbNode* getSpiritNode() const { return spiritNode; }

private:
    CsbNode* spiritNode = nullptr;
};
