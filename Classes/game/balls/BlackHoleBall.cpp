#include "game/balls/BlackHoleBall.h"

#include "engine/actions/Actions.h"
BlackHoleBall::BlackHoleBall() {
    csbPath = "res/game/ui/Animation/ball/anim62_BlackHoleBall.csb";
    clearAnimType = 1;
    dieOprate = false;
}

void BlackHoleBall::devour(BaseBall* shot, std::function<void()> done) {
    if (shot) {
        shot->setDieState(true);
        shot->clearCircumBalls();
        shot->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveTo::create(0.3f, getPosition()), eng::ScaleTo::create(0.3f, 0.1f)),
            eng::CallFunc::create([shot, done]() {
                if (done) done();
                shot->removeFromParent();  // last: it may take this very action with it
            })));
    } else if (done) {
        done();
    }
}
