/*
 * Moves a node along a straight shot whose x is reflected at the side walls, and draws a tail that
 * follows the same bounces. Starting the action records the node's position, measures the straight
 * path to the destination height and builds the tail; each update then places the tail pieces and
 * the ball from that recorded start. The ball's path comes from the angle and distance alone,
 * while the destination feeds only the reported distance and the number of tail pieces.
 */
#include "utils/ShooterBallTo.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ScaleTo.h"
#include "engine/base/Geometry.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"

namespace {
using eng::kPi;
constexpr float kTailColumnHeight = 8000.f;
}  // namespace

ShooterBallTo* ShooterBallTo::create(float duration, float angle, float distance,
                                     const eng::Vec2& destination, float halfWidth) {
    return eng::createAutoreleased<ShooterBallTo>(duration, angle, distance, destination, halfWidth);
}

bool ShooterBallTo::init(float duration, float angle, float distance, const eng::Vec2& destination,
                         float halfWidth) {
    if (!initWithDuration(duration)) return false;
    duration_ = duration;
    angle_ = angle;
    distance_ = distance;
    destination_ = destination;
    halfWidth_ = halfWidth;
    return true;
}

ShooterBallTo::~ShooterBallTo() {
    if (tailClip_) tailClip_->release();
}

float ShooterBallTo::foldBetweenWalls(float x, float halfWidth) {
    // The negated test also catches a NaN half width, which leaves x unfolded.
    if (!(halfWidth > 0.f) || !std::isfinite(x)) return x;
    // Bouncing between two walls repeats every four half widths; within one period the ball goes
    // out to the right wall and back to the left one.
    const double period = 4.0 * halfWidth;
    // fmod keeps the sign of its first argument, so a negative remainder is moved up one period.
    // With halfWidth 100, x 250 gives m 350 and folds to -50: out to the wall at 100, then 150
    // back.
    double m = std::fmod(static_cast<double>(x) + halfWidth, period);
    if (m < 0) m += period;
    const double folded = m <= 2.0 * halfWidth ? m - halfWidth : 3.0 * halfWidth - m;
    return static_cast<float>(folded);
}

void ShooterBallTo::startWithTarget(eng::Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    dy_ = destination_.y - start_.y;
    const float tangent = std::tan(angle_);
    // A level shot would never reach the destination height; it has no straight-path offset.
    dx_ = std::fabs(tangent) > 1e-6f && std::isfinite(tangent) ? dy_ / tangent : 0.f;
    // Overwrites a value set before the start. A level shot leaves just |dy_|.
    PerDistance = std::sqrt(dx_ * dx_ + dy_ * dy_);
    buildTail();
}

void ShooterBallTo::buildTail() {
    dropTail();
    eng::Node* parent = getTarget()->getParent();
    if (!parent) return;  // a ball outside any layer has no tail to draw

    eng::Sprite* column = eng::Sprite::createWithSpriteFrameName("res/game/img/mask.png");
    column->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    column->setContentSize(eng::Size(2.f * halfWidth_, kTailColumnHeight));
    tailClip_ = eng::ClippingNode::create(column);
    tailClip_->retain();
    parent->addChild(tailClip_, -1);

    // Counts the walls a path from the centre crosses: half width 360 and dx_ 1000 give ceil(640 /
    // 720) = 1, so two pieces. A zero half width skips the division and keeps one piece.
    int n = 0;
    if (halfWidth_ > 0.f)
        n = static_cast<int>(
            std::ceil((std::max(halfWidth_, std::fabs(dx_)) - halfWidth_) / (2.f * halfWidth_)));
    const float degrees = angle_ * 180.f / kPi;
    for (int k = 0; k <= n && k < kMaxTailPieces; ++k) {
        eng::Sprite* piece = eng::Sprite::createWithSpriteFrameName("res/game/img/bub_tail.png");
        piece->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        piece->setColor(tailColor_);
        piece->setScaleY(0.2f);
        piece->runAction(eng::ScaleTo::create(0.05f, 1.0f, 1.0f));

        eng::Sprite* mask = eng::Sprite::createWithSpriteFrameName("res/game/img/bub_tail_mask.png");
        mask->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        eng::ClippingNode* clip = eng::ClippingNode::create(mask);
        clip->setAlphaThreshold(0.5f);
        clip->addChild(piece);
        tailClip_->addChild(clip);

        Piece p;
        p.clip = clip;
        p.rotation = k % 2 == 0 ? 90.f - degrees : degrees - 90.f;
        p.start.y = start_.y;
        p.start.x = start_.x;
        // Later pieces run along mirror images of the path. From x 0 at 60° with half width 360,
        // piece 1 starts at 720 and heads left, reaching the right wall just as piece 0 does.
        if (k >= 1) {
            const float s = 2.f * halfWidth_ * static_cast<float>(k);
            const bool right = (k % 2 == 0) == (angle_ > kPi / 2.f);
            p.start.x = right ? start_.x + s : start_.x - s;
        }
        clip->setRotation(p.rotation);
        clip->setPosition(p.start);
        pieces_.push_back(p);
    }
}

void ShooterBallTo::dropTail() {
    if (!tailClip_) return;
    tailClip_->removeFromParent();
    tailClip_->release();
    tailClip_ = nullptr;
    // The pieces point at clips owned by the tail clip, so they must go with it.
    pieces_.clear();
}

void ShooterBallTo::update(float t) {
    if (distanceCallback) distanceCallback(PerDistance * t);
    const float travelled = distance_ * t;
    for (size_t k = 0; k < pieces_.size(); ++k) {
        // π - angle flips the cosine and keeps the sine, so odd pieces move the other way sideways
        // but stay level with the ball.
        const float a = k % 2 == 0 ? angle_ : kPi - angle_;
        pieces_[k].clip->setPosition(pieces_[k].start.x + travelled * std::cos(a),
                                     pieces_[k].start.y + travelled * std::sin(a));
    }
    const float x = foldBetweenWalls(start_.x + travelled * std::cos(angle_), halfWidth_);
    const float y = start_.y + travelled * std::sin(angle_);
    if (t == 1.f) dropTail();
    getTarget()->setPosition(x, y);
}
