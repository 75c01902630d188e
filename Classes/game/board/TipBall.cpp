/*
 * A preview ball whose look follows its tip type: a sprite for the picture, an animation for the
 * prop glow and a frame for the range. initView builds the three, and updateTipType then sets
 * picture and visibility from the type. Each child may be missing, so every use checks it first.
 */
#include "game/board/TipBall.h"

#include "data/GameData.h"
#include "engine/scene/Sprite.h"
#include "ui/base/BaseView.h"
#include "ui/base/CsbNode.h"

TipBall* TipBall::create(int tipType) {
    auto* tip = new TipBall();
    tip->tipType_ = tipType;
    return eng::autoreleaseOrDelete(tip, tip->init());
}

TipBall::TipBall() {
    kindType = KIND_TIP;
}

void TipBall::initView() {
    ballSprite = eng::Sprite::create();
    if (ballSprite) {
        if (getGameData()->is480p()) ballSprite->setScale(kLowResScale);
        addChild(ballSprite);
    }
    propAnim_ = CsbNode::create(kPropAnim, true);
    if (propAnim_) {
        addChild(propAnim_);
        propAnim_->play(0, true);
    }
    rangeFrame_ = CsbNode::create(kRangeFrame, true);
    if (rangeFrame_) addChild(rangeFrame_);
    // Called directly, because setTipType would return at once for the type that create has
    // already stored.
    updateTipType();
}

void TipBall::setTipType(int type) {
    if (type == tipType_) return;
    tipType_ = type;
    updateTipType();
}

void TipBall::updateTipType() {
    switch (tipType_) {
        case 0:
            picture_ = kContactPicture;
            break;
        case 1:
            picture_ = kContactLightPicture;
            break;
        case 2:
        case 3:
            picture_ = kBombPicture;
            break;
        default:
            break;  // type 4 keeps its picture
    }
    if (ballSprite && !picture_.empty()) {
        if (auto* frame = get_sprite_frame("%s", picture_.c_str())) ballSprite->setSpriteFrame(frame);
    }
    if (propAnim_) propAnim_->setVisible(tipType_ == 3 || tipType_ == 4);
    // A type change hides the frame, so showRangeFrame(true) has to follow setTipType.
    if (rangeFrame_) rangeFrame_->setVisible(false);
}

void TipBall::showRangeFrame(bool show) {
    if (rangeFrame_) rangeFrame_->setVisible(show);
}
