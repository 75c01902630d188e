/*
 * Lays a booster ball over the ring and takes it away again, keeping the shot count level: loading
 * adds one shot, and dropping or cancelling takes it back. While a ball is loaded it is the
 * shooter's waiting ball and the ring is hidden; on the way back the ring's front takes over and
 * the ring is shown.
 */
#include "ui/game/ShooterPropBall.h"

#include "data/GameData.h"
#include "game/balls/BallFactory.h"
#include "game/board/GameBoard.h"
#include "ui/game/ShooterView.h"

ShooterPropBall::ShooterPropBall(ShooterView& shooter) : shooter_(shooter) {}

// Does nothing without a loaded ball, so callers need not ask first; after forget() the shot is
// not taken back a second time.
void ShooterPropBall::dropLoaded() {
    BaseBall* ball = propBall_;
    if (!ball) return;
    // The shooter lets go of the ball before it leaves the scene.
    if (ball == shooter_.getWaitShootingBall()) shooter_.setWaitShootingBall(nullptr);
    ball->removeFromParent();
    propBall_ = nullptr;
    shooter_.setRetainCount(shooter_.getRetainCount() - 1);
}

void ShooterPropBall::switchToNormalBall() {
    // The level is over with a booster chosen: its ball goes, and so does its extra shot.
    dropLoaded();
    shooter_.setWaitShootingBall(shooter_.getRing().front());
    shooter_.getRing().setBallsVisible(true);
}

void ShooterPropBall::switchToPropBall(int kind) {
    // A second booster in place of the first: the first one's extra shot goes with it.
    dropLoaded();
    GameData::getInstance(false)->setAlreadyRandom(false);
    if (GameBoard* board = shooter_.getGameBoard()) board->setAlreadySwicthBallState(false);
    BaseBall* ball = BallFactory::createBall(kind);
    if (!ball) return;
    ball->setShooterAreaState(true);
    // Index 0 is straight up for any number of places, so the ball covers the hidden front ball.
    ball->setPosition(ShooterRing::ringPlace(shooter_.getRing().waitBallCount(), 0));
    shooter_.ballLayer()->addChild(ball);
    shooter_.setWaitShootingBall(ball);
    shooter_.getRing().setBallsVisible(false);
    shooter_.setRetainCount(shooter_.getRetainCount() + 1);
    propBall_ = ball;
}

void ShooterPropBall::cancel() {
    BaseBall* ball = shooter_.getWaitShootingBall();
    // An ordinary waiting ball stays where it is, and the shot count with it.
    if (!ball || ball->getKindType() < BaseBall::KIND_PROP_BOMB) return;
    if (ball == propBall_) propBall_ = nullptr;
    ball->removeFromParent();
    shooter_.setWaitShootingBall(nullptr);
    shooter_.setRetainCount(shooter_.getRetainCount() - 1);
    shooter_.setWaitShootingBall(shooter_.getRing().front());
    shooter_.getRing().setBallsVisible(true);
}

// Kinds other than these four post nothing.
void ShooterPropBall::propBallUsed(int kind) {
    switch (kind) {
        case BaseBall::KIND_PROP_BOMB:
            shooter_.postNoti("noti_prop_bomb_used");
            break;
        case BaseBall::KIND_PROP_LIGHTNING:
            shooter_.postNoti("noti_prop_lighting_used");
            break;
        case BaseBall::KIND_PROP_CLEAR_COLOR:
            shooter_.postNoti("noti_prop_clear_color_used");
            break;
        case BaseBall::KIND_PROP_LASER:
            shooter_.postNoti("noti_prop_laser_used");
            break;
        default:
            break;
    }
}
