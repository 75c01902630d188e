/*
 * Shows the parity of a ball's value by mirroring its face, and plays one turn as a timeline that
 * reports each frame and its end through two callbacks. updateValue also caches the bg node, so a
 * drop hides the background just when updateValue has found it before.
 */
#include "game/balls/HelmBall.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "ui/base/CsbNode.h"

namespace {
void flipFace(CsbNode* look, int value) {
    // A value of 4 mirrors the face and 3 leaves it as drawn.
    if (auto* fg = dynamic_cast<eng::Sprite*>(look ? look->getSubNode("root/ball/fg") : nullptr))
        fg->setFlippedX(value % 2 == 0);
}
}  // namespace

HelmBall::HelmBall() {
    csbPath = "res/game/ui/Animation/ball/anim125_Rudder.csb";
    clearAnimType = 1;
    dieOprate = false;
}

void HelmBall::updateValue() {
    flipFace(csbRoot, ballValue);
    bgNode = csbRoot ? csbRoot->getSubNode("root/ball/bg") : nullptr;
}

void HelmBall::playDropBallAnim() {
    if (bgNode) bgNode->setVisible(false);
    BaseBall::playDropBallAnim();
}

void HelmBall::playRotateAnim(std::function<void(eng::Node*)> onStep, std::function<void()> onFinish) {
    CsbNode* look = csbRoot;
    eng::Node* root = look ? look->getSubNode("root") : nullptr;
    // The finish callback still runs when there is nothing to turn, so a caller waiting for it is
    // not held up.
    if (!look || !root) {
        if (onFinish) onFinish();
        return;
    }
    flipFace(look, ballValue);
    const bool odd = ballValue % 2 != 0;
    look->schedule(
        [root, onStep](float) {
            if (onStep) onStep(root);
        },
        kRotateKey);
    // The wheel turns with the timeline; at its end the timeline goes back to its first frame
    // and the face keeps the turn as its own rotation.
    look->play(odd ? "left" : "right", false, [look, odd, onFinish](const std::string& event) {
        if (event != "finish") return;
        look->unschedule(kRotateKey);
        // The reset and the lasting rotation share one callback 0.02 s later, while onFinish runs
        // at once, before them.
        look->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.02f), eng::CallFunc::create([look, odd]() {
                                      look->gotoFrame(0);
                                      if (eng::Node* fg = look->getSubNode("root/ball/fg"))
                                          fg->setRotation(fg->getRotation() + (odd ? -60.f : 60.f));
                                  })));
        if (onFinish) onFinish();
    });
}
