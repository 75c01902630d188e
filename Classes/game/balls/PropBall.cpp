/*
 * Gives shot-only balls their picture, trail colours and fixed laser id, and removes the node
 * after its clear. Subclasses pass what differs through the constructor.
 */
#include "game/balls/PropBall.h"

#include "engine/actions/Actions.h"

namespace {
constexpr int kNoColourLaserId = 99;
}  // namespace

PropBall::PropBall(const char* picture, int clearAnim, KindType ballKind, eng::Color3B shooter,
                   eng::Color3B tail) {
    imgPath = picture;
    clearAnimType = clearAnim;
    shooterSelfDestroy = true;
    shooterColor = shooter;
    tailColor = tail;
    laserColorId = kNoColourLaserId;
    kindType = ballKind;
}

void PropBall::initView() {
    BaseBall::initView();
    applyPicture(imgPath);
}

void PropBall::updateValue() {
    laserColorId = kNoColourLaserId;
}

void PropBall::playClearBallAnim() {
    BaseBall::playClearBallAnim();
    // The extra 0.1 s keeps the node alive slightly past its clear delay.
    runAction(
        eng::Sequence::create(eng::DelayTime::create(getClearDelay() + 0.1f), eng::RemoveSelf::create()));
}
