/*
 * Moves balls between the shooter and the power slot: a swallow request pops a ball from the
 * shooter and feeds the slot, and an energy ball travels into the ring. addEnergyBall() reparents
 * that ball, playAddEnergyBallAnim() flies it for 0.4 s, and onEnergyBallArrived() places it and
 * ends the wait. A null energy ball skips the flight but still clears waitInsertEnergy and sends
 * the same two finish signals, so the turn can continue.
 */
#include "ui/game/ShooterEnergy.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "game/board/BallKindMgr.h"
#include "ui/base/GameHub.h"
#include "ui/game/PowerSlotView.h"
#include "ui/game/ShooterView.h"
#include "utils/Global_Func.h"

ShooterEnergy::ShooterEnergy(ShooterView& shooter) : shooter_(shooter) {}

void ShooterEnergy::onSlotSwallowRequest() {
    if (!shooter_.canOprate()) return;
    BaseBall* ball = shooter_.popShooterBall(true);
    if (!ball) return;
    BallKindMgr::getInstance()->setUsedBallState(1);
    if (PowerSlotView* slot = shooter_.getPowerSlotView()) slot->hasSwallow(PowerSlotView::kFedBallEnergy);
    shooter_.postNoti("slot_swallow_shooter_ball", ball);
}

void ShooterEnergy::addEnergyBall(BaseBall* ball) {
    if (!ball) {
        // Nothing to insert: the wait for it ends here, so the shooter and the turn go on.
        eng::log("ShooterView::addEnergyBall: no energy ball");
        waitInsertEnergy = false;
        if (PowerSlotView* slot = shooter_.getPowerSlotView()) slot->onAddEngeryBallFinish();
        shooter_.postNoti("game_sub_drop_ball", &shooter_);
        return;
    }
    changeParentNode(ball, shooter_.ballLayer(), 0);
    playAddEnergyBallAnim(ball);
}

void ShooterEnergy::playAddEnergyBallAnim(BaseBall* ball) {
    GameHub::get()->forbidTouch(true);
    ShooterView* shooter = &shooter_;
    // The level-start sequence keeps its own block until its extra shots are in.
    delay_func(
        [shooter] {
            if (!shooter->isStartPropAnimPending()) GameHub::get()->forbidTouch(false);
        },
        0.5f, shooter);
    ball->setVisible(true);
    ball->setScale(0.2f);
    // Counts this flight as pending; onEnergyBallArrived() takes it off again, never going below
    // 0.
    shooter_.setAnimWaiting(shooter_.getAnimWaiting() + 1);
    eng::BezierConfig path;
    path.endPosition = eng::Vec2(0.f, ShooterView::kRingRadius);
    path.controlPoint_1 = eng::Vec2(-100.f, 160.f);
    path.controlPoint_2 = eng::Vec2(0.f, 160.f);
    ball->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::BezierTo::create(0.4f, path), eng::ScaleTo::create(0.4f, 1.f)),
        eng::CallFunc::create([this, ball] { onEnergyBallArrived(ball); })));
}

void ShooterEnergy::onEnergyBallArrived(BaseBall* ball) {
    eng::log("ShooterView: an energy ball is in the ring");
    shooter_.setAnimWaiting(std::max(0, shooter_.getAnimWaiting() - 1));
    ball->setShooterAreaState(true);
    ShooterRing& ring = shooter_.getRing();
    bool filledEmptyFront = false;
    // With a ball in front, the new one is inserted before it; a null front is an emptied place
    // and is overwritten, so no extra place is added.
    if (ring.empty() || ring.front()) {
        ring.insertFront(ball);
    } else {
        ring.setFront(ball);  // a shot is in flight: the energy ball takes its emptied place
        filledEmptyFront = true;
    }
    shooter_.setWaitShootingBall(ball);
    existEnergy = true;
    shooter_.setRetainCount(shooter_.getRetainCount() + 1);
    ring.turn(false);
    // Cleared before the notification and the slot's finish call, so whatever they run already
    // finds the wait over.
    waitInsertEnergy = false;
    // The turn end still has to find an emptied front to move the ring on.
    if (filledEmptyFront && ring.size() <= ring.waitBallCount()) ring.insertFront(nullptr);
    if (shooter_.isTouchHolding()) shooter_.redrawAim();
    shooter_.postNoti("game_sub_drop_ball", &shooter_);
    if (PowerSlotView* slot = shooter_.getPowerSlotView()) slot->onAddEngeryBallFinish();
    shooter_.getExtras().onEnergyBallInRing();
    // If the count was 0 before this ball it is 1 now and the shooter is made ready; if it was 1
    // it is now 2, and this block leaves the state and the operate flag alone.
    if (shooter_.getRetainCount() == 1) {
        shooter_.setShooterState(ShooterView::STATE_READY);
        shooter_.setWaitShootingBall(ring.front());
        shooter_.postNoti("forbid_oprate_end");
        shooter_.setOprateState(true);
    }
}
