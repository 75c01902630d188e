/*
 * Plays a bolt on the board's effect layer at the ball's height, then the ordinary clear. The bolt
 * code is static and takes any ball, so other kinds can use it with their own animation.
 */
#include "game/balls/LightningBall.h"

#include "engine/actions/Actions.h"
#include "game/board/EffectUI.h"
#include "game/board/GameBoard.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/Audio.h"

LightningBall::LightningBall() {
    csbPath = "res/game/ui/Animation/ball/anim57_LightningBall.csb";
    shooterSelfDestroy = true;
    supportDropClear = true;
    clearAnimPath = "";
}

void LightningBall::playClearBallAnim() {
    playSceneLightning(this, kBoltCsb);
    BaseBall::playClearBallAnim();
}

void LightningBall::playSceneLightning(BaseBall* ball, const char* csbPath) {
    GameBoard* board = GameHub::get()->getGameBoard();
    eng::Node* layer = board ? board->getEffectUI() : nullptr;
    // Without a layer or a parent there is no place for the bolt, but the sound below still plays.
    if (layer && ball->getParent()) {
        const eng::Vec2 at =
            layer->convertToNodeSpace(ball->getParent()->convertToWorldSpace(ball->getPosition()));
        if (CsbNode* bolt = CsbNode::create(csbPath, false)) {
            bolt->setPosition(0.f, at.y);
            layer->addChild(bolt, ball->getClearAnimZOrder());
            // The weak reference lets the callback find out whether the bolt still exists before
            // removing it.
            eng::WeakRef<CsbNode> self(bolt);
            bolt->play(0, false, [self](const std::string& event) {
                if (event == "finish")
                    if (CsbNode* n = self.get()) n->runAction(eng::RemoveSelf::create());
            });
        }
    }
    Audio::getInstance()->playEffect("audio/p_Lightning");
}
