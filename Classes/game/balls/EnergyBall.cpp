/*
 * Sets up the energy ball's clearing and replaces the settle animation with a blast played on the
 * board. The ball itself is hidden at once, while the blast runs on and reports the end by
 * notification.
 */
#include "game/balls/EnergyBall.h"

#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "game/board/GameBoard.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

EnergyBall::EnergyBall() {
    csbPath = "res/game/ui/Animation/ball/anim41_EnergyBall.csb";
    clearAnimType = 3;
    clearSound = "audio/p_EnergyBallBlast";
    shooterSelfDestroy = true;
    setKindType(KIND_ENERGY);
}

void EnergyBall::playSettleAnim() {
    auto* nc = eng::NotificationCenter::getInstance();
    GameBoard* board = GameHub::get()->getGameBoard();
    CsbNode* blast = board ? CsbNode::create(kSettleCsb, false) : nullptr;
    if (blast) {
        addChild(blast);
        // Moved to the board so that the blast is not hidden or removed with the ball.
        changeParentNode(blast, board, 100);
        eng::WeakRef<CsbNode> self(blast);
        blast->play(0, false, [self](const std::string& event) {
            if (event != "finish") return;
            eng::NotificationCenter::getInstance()->postNotification("game_clear_settle_ball");
            // The node leaves through an action, not directly inside its own callback.
            if (CsbNode* n = self.get()) n->runAction(eng::RemoveSelf::create());
        });
    }
    if (csbRoot) csbRoot->setVisible(false);
    Audio::getInstance()->playEffect("audio/p_BubbleBlast");
    onBallDestroy();
    if (ballSprite) ballSprite->setVisible(false);
    // Levels of target type 3 show no settle score; missing level data counts as any other type.
    const bool coins = getGameData()->getLevelData() && getGameData()->getLevelData()->targetType == 3;
    if (!coins) playAddScoreAnim(settleScore, nullptr, false);
    // Without its blast the win bonus still counts the ball, or it would wait for it forever.
    if (!blast) nc->postNotification("game_clear_settle_ball");
}
