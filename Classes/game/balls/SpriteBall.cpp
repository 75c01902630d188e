/*
 * Carries a looping half-size child node until the first clear, and on destruction puts a fresh
 * copy on the board's ball layer and announces it by notification. A drop is turned into a clear,
 * so both endings take the same path.
 */
#include "game/balls/SpriteBall.h"

#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "game/board/GameBoard.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"

SpriteBall::SpriteBall() {
    csbPath = "res/game/ui/Animation/ball/SpriteBall.csb";
    clearAnimType = 1;
    supportDropClear = true;
}

void SpriteBall::initView() {
    BaseBall::initView();
    spiritNode = CsbNode::create(kSpiritCsb, false);
    if (!spiritNode) return;
    spiritNode->setPosition(0.f, -5.f);
    spiritNode->play("init", true);
    spiritNode->setScale(0.5f);
    addChild(spiritNode, 1);
}

void SpriteBall::playClearBallAnim() {
    if (!spiritNode) return;  // cleared once: the spirit has gone
    spiritNode->removeFromParent();
    // The null pointer is the mark that stops a second clear.
    spiritNode = nullptr;
    BaseBall::playClearBallAnim();
}

void SpriteBall::playDropBallAnim() {
    dieState = true;
    dropMode = 1;
    playClearBallAnim();
}

void SpriteBall::onBallDestroy() {
    GameBoard* board = GameHub::get()->getGameBoard();
    eng::Node* layer = board ? board->getBallParent() : nullptr;
    // The parent is needed to convert the position, so this has to run while the ball is still
    // attached.
    if (!layer || !getParent()) return;
    CsbNode* spirit = CsbNode::create(kSpiritCsb, false);
    if (!spirit) return;
    spirit->setScale(0.5f);
    spirit->setPosition(layer->convertToNodeSpace(getParent()->convertToWorldSpace(getPosition())));
    layer->addChild(spirit, kFreeSpiritZ);
    spirit->play("init", true);
    spirit->runAction(eng::ScaleTo::create(0.3f, 1.f));
    eng::NotificationCenter::getInstance()->postNotification("game_add_wait_sprite_ball", spirit);
}
