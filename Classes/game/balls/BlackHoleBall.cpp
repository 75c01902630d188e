#include "game/balls/BlackHoleBall.h"

#include "engine/actions/Actions.h"
#include "utils/Global_Func.h"

BlackHoleBall::BlackHoleBall() {
    csbPath = "res/game/ui/Animation/ball/anim62_BlackHoleBall.csb";
    clearAnimType = 1;
    dieOprate = false;
}

void BlackHoleBall::devour(BaseBall* shot, std::function<void()> done) {
    if (!shot) {
        if (done) done();
        return;
    }
    shot->setDieState(true);
    shot->clearCircumBalls();
    // The shot goes under the hole where it is on screen, then spirals into its centre.
    if (!changeParentNode(shot, this, 1)) {
        if (done) done();
        shot->removeFromParent();
        return;
    }
    shot->runAction(eng::Sequence::create(
        eng::EaseSineOut::create(eng::Spawn::create(eng::MoveTo::create(kSwallowTime, eng::Vec2(0.f, 0.f)),
                                                    eng::ScaleTo::create(kSwallowTime, 0.1f))),
        eng::CallFunc::create([shot, done]() {
            if (done) done();
            shot->removeFromParent();  // last: it may take this very action with it
        })));
}
