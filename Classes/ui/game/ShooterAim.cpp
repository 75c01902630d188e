/*
 * Turns a held finger into an angle, an aim line and at last a shot. begin() takes the hold,
 * move() only stores the newest point and angle, and step() records them and, when the angle has
 * changed, updates the line and passes the angle to the hub. end() decides between swap, shot and
 * giving up, then forget() clears the aim; shootAt() aims and fires in one call without a finger.
 */
#include "ui/game/ShooterAim.h"

#include <cmath>

#include "engine/base/Geometry.h"
#include "game/board/GameBoard.h"
#include "ui/base/GameHub.h"
#include "ui/game/LaserLine.h"
#include "ui/game/ShooterView.h"

ShooterAim::ShooterAim(ShooterView& shooter) : shooter_(shooter) {}

void ShooterAim::setLine(LaserLine* line) {
    line_ = line;
}

// The angle is measured from a point kRingRadius above the shooter's origin, so a touch 100 right
// of and 100 above that point gives about 0.785. Touches 65 or less above it give 0, which lies
// under both the line limit and the release limit.
float ShooterAim::aimAngleAt(const eng::Vec2& worldPoint) const {
    const eng::Vec2 p = shooter_.convertToNodeSpace(worldPoint);
    const float dy = p.y - ShooterView::kRingRadius;
    return dy > kDeadZone ? std::atan2(dy, p.x) : 0.f;
}

void ShooterAim::takeCurrentBall() {
    BaseBall* ball = shooter_.getWaitShootingBall();
    shooter_.setLaserColorId(ball->getLaserColorId());
    shooter_.setLaserKindType(ball->getKindType());
}

bool ShooterAim::begin(const eng::Vec2& worldPoint) {
    if (holding_ || !shooter_.canOprate()) return false;
    shooter_.setPropBarEnabled(false);
    radianHistory_.clear();
    touchHistory_.clear();
    takeCurrentBall();
    shooter_.setTouchWp(worldPoint);
    curRadian_ = aimAngleAt(worldPoint);
    shooter_.setShooterState(ShooterView::STATE_AIM);
    holding_ = true;
    return true;
}

void ShooterAim::move(const eng::Vec2& worldPoint) {
    shooter_.setTouchWp(worldPoint);
    curRadian_ = aimAngleAt(worldPoint);
}

void ShooterAim::step() {
    // Recorded before the early return below, so a finger held still also fills the history. Both
    // lists must grow and shrink together, since end() takes the front of each as one pair.
    radianHistory_.push_back(curRadian_);
    touchHistory_.push_back(shooter_.getTouchWp());
    if (radianHistory_.size() > static_cast<size_t>(kHistorySize)) {
        radianHistory_.erase(radianHistory_.begin());
        touchHistory_.erase(touchHistory_.begin());
    }
    if (curRadian_ == lastRadian_) return;
    lastRadian_ = curRadian_;
    const double theta = curRadian_;
    GameBoard* board = shooter_.getGameBoard();
    if (LaserLine* line = line_) {
        // The line shows between 20 and 160 degrees, a narrower range than the 10 to 170 in which
        // end() accepts a release: at 15 degrees the line is hidden, but letting go may still
        // fire.
        if (theta > kLineMin && eng::kPiDouble - theta > kLineMin) {
            const BaseBall::KindType kind = shooter_.getLaserKindType();
            line->setVisible(true);
            line->setLineColor(shooter_.getLaserColorId());
            line->setRadian(curRadian_);
            line->setReboundState(kind != BaseBall::KIND_PROP_BOMB && kind != BaseBall::KIND_PROP_LASER);
        } else {
            line->setVisible(false);
            if (board) board->clearClearRangeTipBalls();
        }
    }
    GameHub::get()->updateLaserLineRedian(lastRadian_);
}

void ShooterAim::redraw() {
    lastRadian_ = 0.f;
    step();
}

void ShooterAim::end(bool inRing) {
    if (!holding_) return;
    GameBoard* board = shooter_.getGameBoard();
    bool ringMoveOrShot = false;
    if (inRing) {
        shooter_.swapShooterBall();
        // The state tells whether the swap was accepted, as the call's own result is not used.
        ringMoveOrShot = shooter_.getShooterState() == ShooterView::STATE_SWAP;
    } else if (curRadian_ > kReleaseMin && curRadian_ < kReleaseMax) {
        shooter_.postNoti("game_record_air_balls");
        // The finger's last moves as it lifts should not change the shot: take the aim of up to
        // seven steps before the release.
        if (!radianHistory_.empty()) {
            curRadian_ = radianHistory_.front();
            shooter_.setTouchWp(touchHistory_.front());
        }
        // The replaced angle has to pass through step() before getExistTipBall() is read, so that
        // the answer belongs to the aim being fired.
        redraw();
        if (board && board->getExistTipBall()) ringMoveOrShot = shooter_.fire();
    }
    // Whenever no ring move and no shot follows, the bar and the ready state come back at once
    // (a refused swap, a flat release, or a release the board has no cell for).
    if (!ringMoveOrShot) {
        shooter_.setPropBarEnabled(true);
        if (shooter_.getShooterState() == ShooterView::STATE_AIM)
            shooter_.setShooterState(ShooterView::STATE_READY);
    }
    holding_ = false;
    // Comes after fire(), because it resets the board's aim.
    forget();
}

bool ShooterAim::shootAt(float radian) {
    if (holding_ || !shooter_.canOprate()) return false;
    takeCurrentBall();
    curRadian_ = radian;
    // The bomb aims at a finger's point: a shot without a finger aims at one on its line.
    shooter_.setTouchWp(shooter_.convertToWorldSpace(eng::Vec2(0.f, ShooterView::kRingRadius) +
                                                     eng::Vec2(std::cos(radian), std::sin(radian)) * 2000.f));
    redraw();
    GameBoard* board = shooter_.getGameBoard();
    const bool fired = board && board->getExistTipBall() && shooter_.fire();
    forget();
    return fired;
}

void ShooterAim::forget() {
    if (LaserLine* line = line_) line->setVisible(false);
    curRadian_ = lastRadian_ = 0.f;
    radianHistory_.clear();
    touchHistory_.clear();
    if (GameBoard* board = shooter_.getGameBoard()) board->resetClearTipInfoMap();
    GameHub::get()->updateLaserLineRedian(0.f);  // the board forgets the aim
}
