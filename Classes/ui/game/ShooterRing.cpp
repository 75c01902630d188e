/*
 * Keeps the waiting balls in firing order: entry 0 is the front, straight up, and the others
 * follow clockwise. swap() and moveOn() change the list first, and turn() then brings each picture
 * to the place of its new index, holding the shooter in STATE_SWAP until the last one arrives. A
 * null entry is a place whose ball has left; it keeps its index until moveOn() or refill() drops
 * it, so loops must test for null. New balls grow in under a tagged action that is counted among
 * the shooter's waiting animations.
 */
#include "ui/game/ShooterRing.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Geometry.h"
#include "engine/platform/Random.h"
#include "game/balls/BallFactory.h"
#include "game/board/BallKindMgr.h"
#include "ui/game/ShooterView.h"
#include "utils/Audio.h"
#include "utils/RadianTo2.h"

namespace {

using eng::kPi;
constexpr float kNewBallScale = 0.1f;

// Where a ball at `degrees` clockwise from straight up lies on a circle around `centre`.
eng::Vec2 polar(const eng::Vec2& centre, float radius, float degrees) {
    // Sine goes to x and cosine to y because the angle starts at straight up: from the centre, 0
    // degrees gives (0, r) and 90 gives (r, 0).
    const float a = degrees * kPi / 180.f;
    return eng::Vec2(centre.x + radius * std::sin(a), centre.y + radius * std::cos(a));
}

// Relies on the booster kinds being numbered from KIND_PROP_BOMB upwards.
bool isPropBall(const BaseBall* ball) {
    return ball && ball->getKindType() >= BaseBall::KIND_PROP_BOMB;
}

}  // namespace

ShooterRing::ShooterRing(ShooterView& shooter) : shooter_(shooter) {}

// Index 0 is (0, r) for any count. With three places index 1 is at 120 degrees, (0.87r, -0.5r),
// and index 2 at 240, (-0.87r, -0.5r). The count is clamped to 1 to 4, the index is not.
eng::Vec2 ShooterRing::ringPlace(int places, int index) {
    places = std::clamp(places, 1, 4);
    // Two places are the three-place ring less its last place.
    const float step = places == 4 ? 90.f : 120.f;
    return polar(eng::Vec2(0.f, 0.f), kRingRadius, step * static_cast<float>(index));
}

// The last place of a ring of `target` balls, here with the angle anticlockwise from the x axis.
// Target 2 gives -30 degrees, the point of ringPlace(2, 1); 3 gives -150, that of ringPlace(3, 2);
// 4 gives -180, that of ringPlace(4, 3).
eng::Vec2 ShooterRing::scaleInPlace(int target) {
    const float a = target < 3 ? -kPi / 6.f : (2.f / static_cast<float>(target) - 1.5f) * kPi;
    return eng::Vec2(kRingRadius * std::cos(a), kRingRadius * std::sin(a));
}

// A copy, so a loop over it is not upset when balls_ changes; empty places come along as null.
std::vector<BaseBall*> ShooterRing::balls() const {
    return std::vector<BaseBall*>(balls_.begin(), balls_.end());
}

void ShooterRing::setBalls(const std::vector<BaseBall*>& balls) {
    balls_.assign(balls.begin(), balls.end());
}

BaseBall* ShooterRing::front() const {
    return balls_.empty() ? nullptr : balls_.front().get();
}

// The ball joins the layer but not balls_: adding, placing and scaling it is left to the caller.
BaseBall* ShooterRing::makeBall() const {
    BaseBall* ball = BallFactory::createBall(BallKindMgr::getInstance()->getNextKind());
    if (!ball) return nullptr;
    ball->setShooterAreaState(true);
    shooter_.ballLayer()->addChild(ball);
    return ball;
}

void ShooterRing::removeAll() {
    for (BaseBall* ball : balls()) {
        if (!ball) continue;
        if (ball == shooter_.getWaitShootingBall()) shooter_.setWaitShootingBall(nullptr);
        ball->stopAllActions();
        ball->removeFromParent();
    }
    balls_.clear();
}

void ShooterRing::fill() {
    removeAll();
    for (int i = 0; i < waitBallCount_; ++i) {
        BaseBall* ball = makeBall();
        if (!ball) continue;
        // The place follows the balls really made, not i, so a failed one leaves no gap.
        ball->setPosition(ringPlace(waitBallCount_, size()));
        ball->setScale(placeScale(size()));
        balls_.push_back(ball);
    }
}

// The tagged action is the sign that this ball is still counted as growing in. Call this before
// stopAllActions(), which would wipe the sign and leave the counts too high. They stop at 0
// because turn() also resets the shooter's count outright.
void ShooterRing::clearScaleInMarker(BaseBall* ball) {
    if (!ball || !ball->getActionByTag(kScaleInTag)) return;
    shooter_.setAnimWaiting(std::max(0, shooter_.getAnimWaiting() - 1));
    scaleInCount_ = std::max(0, scaleInCount_ - 1);
}

void ShooterRing::turn(bool swap) {
    const int n = size();
    // Two balls keep the 120-degree step of the three-place ring, as in ringPlace().
    const float step = n >= 3 ? 360.f / static_cast<float>(n) : 120.f;
    const float time = shooter_.getSwapAnimTime();
    int moving = 0;
    for (int i = 0; i < n; ++i) {
        BaseBall* ball = balls_[i];
        if (!ball) continue;
        clearScaleInMarker(ball);
        ball->stopAllActions();
        shooter_.setAnimWaiting(0);
        eng::Vec2 centre(0.f, 0.f);
        float angle = step * static_cast<float>(i);
        if (swap && i == n - 1) {
            if (n >= 3) {
                // The old front, now last, goes backwards to its place: among three balls -120
                // degrees is the same point as 240.
                angle = -step;
            } else {
                // With two places the old front ball swings round the far side, out of the way.
                centre = eng::Vec2(kRingRadius * std::sqrt(3.f) / 2.f, kRingRadius / 2.f);
                angle = -180.f;
            }
        }
        ++moving;
        ball->runAction(eng::Sequence::create(eng::Spawn::create(RadianTo2::create(time, centre, angle),
                                                                 eng::ScaleTo::create(time, placeScale(i))),
                                              eng::CallFunc::create([this] {
                                                  // Each moving ball reports here, and the last one
                                                  // gives the shooter back.
                                                  if (--movesLeft_ > 0) return;
                                                  movesLeft_ = 0;
                                                  shooter_.setShooterState(ShooterView::STATE_READY);
                                                  rotating_ = false;
                                                  shooter_.setPropBarEnabled(true);
                                              })));
    }
    // A ring with no ball to move has nothing to wait for: the shooter must not lock up waiting.
    if (moving == 0) {
        shooter_.setShooterState(ShooterView::STATE_READY);
        rotating_ = false;
        return;
    }
    // Counts only the balls that were set moving; an empty place has no action to report its end.
    movesLeft_ = moving;
    shooter_.setShooterState(ShooterView::STATE_SWAP);
    rotating_ = true;
}

void ShooterRing::topUp() {
    // The ring never grows past the shots left: with three places and two shots it stops at two
    // balls.
    const int target = waitBallCount_ + (shooter_.getExistEnergy() ? 1 : 0);
    while (size() < target && size() < shooter_.getRetainCount()) {
        BaseBall* ball = makeBall();
        if (!ball) break;  // no kind to make: the ring stays short rather than spin for ever
        balls_.push_back(ball);
        ball->setPosition(scaleInPlace(target));
        ball->setScale(kNewBallScale);
        shooter_.setAnimWaiting(shooter_.getAnimWaiting() + 1);
        ++scaleInCount_;
        auto* scaleIn =
            eng::Sequence::create(eng::ScaleTo::create(shooter_.getSwapAnimTime(), placeScale(target - 1)),
                                  eng::CallFunc::create([this, ball] { clearScaleInMarker(ball); }));
        scaleIn->setTag(kScaleInTag);
        ball->runAction(scaleIn);
        shooter_.offerColorBlind();
    }
    shooter_.setWaitShootingBall(front());
}

void ShooterRing::recolourLostColours() {
    const std::vector<int> colours = BallKindMgr::getInstance()->getGameBoardAllColors(true);
    for (BaseBall* ball : balls()) {
        if (!ball || ball->getKindType() != BaseBall::KIND_COLOR) continue;
        if (std::find(colours.begin(), colours.end(), ball->getBallValue()) != colours.end()) continue;
        // If the draw is not a colour ball, the old colour stays for now.
        const int word = BallKindMgr::getInstance()->getNextKind();
        // A colour ball only turns into another colour ball: its class draws colour balls only.
        if (kindword::field(word, kindword::kTypeShift, kindword::kTypeBits) != BaseBall::KIND_COLOR)
            continue;
        ball->setKind(word);
        ball->updateValue();
    }
}

// Refuses a ring of fewer than two or more than four entries, and a swap while a booster ball is
// waiting.
bool ShooterRing::swap() {
    const size_t n = balls_.size();
    if (n < 2 || n > 4 || isPropBall(shooter_.getWaitShootingBall())) return false;
    shooter_.setShooterState(ShooterView::STATE_SWAP);
    // The list turns before the pictures do: A, B, C becomes B, C, A, and turn() then sends B to
    // the front and A to the last place.
    std::rotate(balls_.begin(), balls_.begin() + 1, balls_.end());
    shooter_.setWaitShootingBall(front());
    turn(true);
    Audio::getInstance()->playEffect("audio/p_ChangeBubble");
    return true;
}

// Closes the gap after a shot. An empty front, B, C becomes B, C, empty, and the empty entry is
// dropped only after the turn, so the step is still that of three places. With a spare ball beyond
// three places the front entry is erased first, and the remaining three spread from quarter to
// third turns.
void ShooterRing::moveOn() {
    if (shooter_.getExistEnergy() || waitBallCount_ < 3 || size() <= waitBallCount_) {
        swap();  // the empty place goes to the end and the others move forward
        if (!balls_.empty() && !balls_.back()) balls_.pop_back();
        if (balls_.size() == 1) shooter_.setWaitShootingBall(front());
    } else {
        balls_.erase(balls_.begin());
        shooter_.setWaitShootingBall(front());
        turn(true);
    }
}

void ShooterRing::refill() {
    while (!balls_.empty() && !balls_.back()) balls_.pop_back();
    const int places = waitBallCount_ + (shooter_.getExistEnergy() ? 1 : 0);
    // Nothing to add when the ring is full, has a ball for every shot left, or is still turning;
    // only a missing waiting ball is put right.
    if (size() >= places || size() >= shooter_.getRetainCount() || rotating_) {
        if (!shooter_.getWaitShootingBall() && !balls_.empty()) shooter_.setWaitShootingBall(front());
        return;
    }
    topUp();
    // Straight to their places: a revive's ring is there at once, with no scale-in to wait for.
    for (int i = 0; i < waitBallCount_ && i < size(); ++i) {
        BaseBall* ball = balls_[i];
        if (!ball) continue;
        clearScaleInMarker(ball);
        ball->stopAllActions();
        ball->setShooterAreaState(true);
        ball->setVisible(true);
        ball->setPosition(ringPlace(waitBallCount_, i));
        ball->setScale(placeScale(i));
    }
    shooter_.setWaitShootingBall(front());
    shooter_.setShooterState(ShooterView::STATE_READY);
}

void ShooterRing::addPlace() {
    // At most three regular places; the fourth belongs to the energy ball.
    waitBallCount_ = std::min(waitBallCount_ + 1, 3);
    BaseBall* ball = BallFactory::createBall(BallKindMgr::getInstance()->getNextKind());
    if (ball) {
        const std::vector<int> colours = BallKindMgr::getInstance()->getGameBoardAllColors(false);
        if (ball->getKindType() == BaseBall::KIND_COLOR &&
            std::find(colours.begin(), colours.end(), ball->getBallValue()) == colours.end()) {
            // A colour the board lacks would be a wasted ball: one the ring does not hold yet.
            std::vector<int> free;
            for (int c : colours) {
                bool held = false;
                for (BaseBall* b : balls()) held = held || (b && b->getBallValue() == c);
                if (!held) free.push_back(c);
            }
            // 0 keeps the drawn colour. With colours 1, 2 and 3 on the board and 1 and 2 in the
            // ring, a drawn 5 becomes 3; if the ring holds all three, the front's colour is used.
            int colour = 0;
            if (!free.empty())
                colour = free[eng::Random::random_int(0, static_cast<int>(free.size()) - 1)];
            else if (BaseBall* first = front())
                colour = first->getBallValue();
            if (colour > 0) ball->setBallValue(colour);
        }
        ball->setShooterAreaState(true);
        shooter_.ballLayer()->addChild(ball);
        balls_.push_back(ball);
    }
    // The real number of balls sets the spacing, so a ring that also holds an energy ball is laid
    // out with four places.
    const int places = size();
    for (int i = 0; i < places; ++i) {
        BaseBall* b = balls_[i];
        if (!b) continue;
        b->setPosition(ringPlace(places, i));
        b->setScale(placeScale(i));
        b->setShooterAreaState(true);
    }
    shooter_.setWaitShootingBall(front());
}

// Leaves a null entry rather than erasing it, so the other balls keep their indices until
// moveOn().
void ShooterRing::emptyFront() {
    if (!balls_.empty()) balls_.front() = nullptr;
}

// Every ball moves back one index, but no picture moves here.
void ShooterRing::insertFront(BaseBall* ball) {
    balls_.insert(balls_.begin(), ball);
}

// Replaces the front without changing the size, except in an empty ring, which gets its first
// ball.
void ShooterRing::setFront(BaseBall* ball) {
    if (balls_.empty())
        balls_.push_back(ball);
    else
        balls_.front() = ball;
}

void ShooterRing::setBallsVisible(bool visible) {
    for (BaseBall* ball : balls())
        if (ball) ball->setVisible(visible);
}

void ShooterRing::showFrontGlow() {
    for (int i = 0; i < size(); ++i)
        if (BaseBall* ball = balls_[i]) ball->showWaitShooterAnim(i == 0);
}
