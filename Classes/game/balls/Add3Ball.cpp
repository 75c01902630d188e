#include "game/balls/Add3Ball.h"

#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "game/board/PlayViews.h"
#include "ui/base/CsbNode.h"
#include "utils/Global_Func.h"

Add3Ball::Add3Ball() {
    csbPath = "res/game/ui/Animation/ball/anim53_PlusBall.csb";
}

void Add3Ball::playClearBallAnim() {
    if (handedOver) {
        BaseBall::playClearBallAnim();
        return;
    }
    handedOver = true;
    auto* nc = eng::NotificationCenter::getInstance();
    // The hand-over holds the level's falls open until the shooter has its three shots: the
    // shooter meets this "add" with its "sub" once they are in; with no shooter the ball does.
    nc->postNotification("game_add_drop_ball", this);
    eng::Node* shooter = PlayViews::get()->getShooterView();
    eng::Node* label = csbRoot ? csbRoot->getSubNode("anim53_PlusBall/Sprite_4") : nullptr;
    eng::Node* balls[3] = {csbRoot ? csbRoot->getSubNode("anim53_PlusBall/Sprite_3") : nullptr,
                           csbRoot ? csbRoot->getSubNode("anim53_PlusBall/Sprite_2") : nullptr,
                           csbRoot ? csbRoot->getSubNode("anim53_PlusBall/Sprite_1") : nullptr};
    if (!shooter || !label || !changeParentNode(label, shooter, 0)) {
        nc->postNotification("add_3_ball");
        if (!shooter) nc->postNotification("game_sub_drop_ball", this);
        BaseBall::playClearBallAnim();
        return;
    }
    label->setPosition(0.f, 0.f);
    label->setVisible(false);
    nc->postNotification("game_add_clear_ball", this);
    // The first small ball to arrive shows the "+3" and hands the shots over. Everything refers
    // to this ball and the label weakly: a level left mid-flight takes the parts with the shooter.
    eng::WeakRef<eng::Node> labelRef(label);
    eng::WeakRef<BaseBall> self(this);
    auto arrive = [labelRef, self]() {
        if (eng::Node* l = labelRef.get()) {
            l->setVisible(true);
            l->setScale(0.8f);
            l->setOpacity(255);
            l->runAction(eng::Spawn::create(
                eng::ScaleTo::create(0.333f, 1.2f),
                eng::Sequence::create(eng::DelayTime::create(0.084f), eng::FadeOut::create(0.25f),
                                      eng::DelayTime::create(0.5f), eng::RemoveSelf::create())));
        }
        auto* n = eng::NotificationCenter::getInstance();
        n->postNotification("add_3_ball");
        n->postNotification("game_sub_clear_ball", self.get());
    };
    bool arriving = false;
    for (int i = 0; i < 3; ++i) {
        eng::Node* part = balls[i];
        if (!part) continue;
        part->setVisible(true);
        part->setOpacity(0);
        if (!changeParentNode(part, shooter, 0)) continue;
        eng::FiniteTimeAction* step = arriving ? nullptr : eng::CallFunc::create(arrive);
        arriving = true;
        part->runAction(eng::Sequence::create(eng::DelayTime::create(0.067f),
                                              eng::FadeIn::create(0.33f + 0.084f * i),
                                              eng::MoveTo::create(0.3f, eng::Vec2(0.f, 0.f)), step,
                                              eng::FadeOut::create(0.167f), eng::RemoveSelf::create()));
    }
    if (!arriving) arrive();
    BaseBall::playClearBallAnim();
}
