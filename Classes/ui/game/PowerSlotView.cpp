#include "ui/game/PowerSlotView.h"

#include <algorithm>
#include <cmath>

#include "GameMgr.h"
#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BaseBall.h"
#include "game/board/BallKindMgr.h"
#include "game/board/GameBoard.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/TouchBind.h"
#include "ui/game/ShooterView.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kStencilPicture = "res/game/img/energycontainer/energy.png";
constexpr const char* kFillPicture = "res/game/img/energycontainer/energy2.png";
constexpr const char* kHandCsb = "res/game/ui/Animation/anim79_Hand.csb";
constexpr float kEmptyFillScale = 0.001f;
constexpr float kDotSpeed = 3000.f;      // units a second a clear dot flies
constexpr float kFedBallSpeed = 1500.f;  // units a second a fed ring ball flies
constexpr float kFullAnimTime = 0.6f;    // the slot's glow before the energy ball leaves it
constexpr int kDropScore = 100;
constexpr int kGoalHitCoins = 3;

bool coinLevel() {
    GameBoard* board = GameMgr::getInstance()->getGameBoard();
    return board && board->getTargetType() == kGoalHitCoins;
}

eng::Sprite* framePicture(const char* name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : eng::Sprite::create();
}

}  // namespace

PowerSlotView* PowerSlotView::create() {
    auto* view = new PowerSlotView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

PowerSlotView::PowerSlotView() {
    setClassName("PowerSlotView");
    UtilsDelegate::getInstance()->crashlyticsLog("PowerSlotView");
    levelId_ = GameData::getInstance(false)->getCurLevelId();
}

PowerSlotView::~PowerSlotView() {
    UtilsDelegate::getInstance()->crashlyticsLog("~PowerSlotView");
}

void PowerSlotView::onInitView() {
    BaseView::onInitView();
    if (slotNode_) return;
    slotNode_ = eng::Node::create();
    addChild(slotNode_);
    eng::Sprite* back = framePicture(kStencilPicture);
    slotNode_->addChild(back);
    eng::Sprite* stencil = framePicture(kStencilPicture);
    auto* clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    slotNode_->addChild(clip, 1);
    fillSprite_ = framePicture(kFillPicture);
    fillSprite_->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    fillSprite_->setPositionY(1.f - stencil->getContentSize().height / 2.f);
    fillSprite_->setScaleY(kEmptyFillScale);
    clip->addChild(fillSprite_);
    lightNode_ = framePicture(kFillPicture);
    lightNode_->setVisible(false);
    slotNode_->addChild(lightNode_, 2);
    // The whole container takes the tap; the shooter sits below it in the draw order.
    bind_click_event(
        back, true, [this] { onSlotTapped(); }, false);
    slotNode_->setVisible(false);
}

void PowerSlotView::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(PowerSlotView::onShowEnergySlot), "show_energy_slot");
    addNotiListner(callfuncO_selector(PowerSlotView::onSwallowShooterBall), "slot_swallow_shooter_ball");
    addNotiListner(callfuncO_selector(PowerSlotView::onSwallowDropBall), "slot_swallow_drop_ball");
    addNotiListner(callfuncO_selector(PowerSlotView::onReviveFinish), "revive_revive_finish");
    for (const char* name : {"game_balls_drop_finish", "noti_prop_cancel", "noti_game_watch_all_balls_off"})
        addNotiListner(callfuncO_selector(PowerSlotView::onHandMayShow), name);
    for (const char* name : {"noti_prop_bomb_sel", "noti_prop_lighting_sel", "noti_prop_clear_color_sel",
                             "noti_prop_laser_sel", "noti_game_watch_all_balls_on"})
        addNotiListner(callfuncO_selector(PowerSlotView::onHandHide), name);
}

bool PowerSlotView::isVisible() const {
    return slotNode_ ? slotNode_->isVisible() : false;
}

void PowerSlotView::setVisible(bool visible) {
    if (slotNode_) slotNode_->setVisible(visible);
}

void PowerSlotView::postState() {
    postNoti("game_update_energy_state");
}

void PowerSlotView::showSlot() {
    GameData* data = GameData::getInstance(false);
    const int need = data->getEnergyNeedLevelId();
    if (need == -1) return;
    if (coinLevel() ? need >= data->getBestNewLevelId() : levelId_ < need) return;
    originVisible_ = true;
    setVisible(true);
    if (slotNode_) {
        slotNode_->setScale(0.2f);
        slotNode_->runAction(eng::ScaleTo::create(0.2f, 1.f));
    }
    postState();
}

void PowerSlotView::hideSlot() {
    showTipHand(false);
    setVisible(false);
    originVisible_ = false;
    postState();
}

bool PowerSlotView::hasSwallow(float amount) {
    if (GameData::getInstance(false)->getIsGameOver() || !isVisible() || committedEnergy_ >= kFull)
        return false;
    committedEnergy_ += amount;
    if (committedEnergy_ >= kFull) {
        if (ShooterView* shooter = GameMgr::getInstance()->getShooterView())
            shooter->setWaitInsertEnergy(true);
        postState();
    }
    return true;
}

void PowerSlotView::addArrivedCharge(float amount) {
    pendingCharge_ += amount;
    flashLight();
    startCharge();
}

void PowerSlotView::startCharge() {
    if (pendingCharge_ <= 0.f || charging_) return;
    charging_ = true;
    showTipHand(false);
    postNoti("game_add_drop_ball", this);
    schedule(schedule_selector(PowerSlotView::updateCharge));
}

void PowerSlotView::stopCharge() {
    if (!charging_) return;
    unschedule(schedule_selector(PowerSlotView::updateCharge));
    charging_ = false;
    postNoti("game_sub_drop_ball", this);
}

void PowerSlotView::updateCharge(float) {
    if (pendingCharge_ <= 0.f || shownEnergy_ >= kFull) {
        stopCharge();
        return;
    }
    const float step = std::min(pendingCharge_, kChargePerFrame);
    pendingCharge_ -= step;
    shownEnergy_ = std::min(kFull, shownEnergy_ + step);
    updateFill();
    if (shownEnergy_ >= kFull) {
        addEnergyBalling_ = true;
        // The pour ends before the full animation raises its own hold on the turn.
        pendingCharge_ = 0.f;
        stopCharge();
        playFullAnim();
    }
}

void PowerSlotView::updateFill() {
    if (fillSprite_) fillSprite_->setScaleY(std::max(kEmptyFillScale, shownEnergy_ / kFull));
}

void PowerSlotView::flashLight() {
    if (!lightNode_ || lightNode_->isVisible()) return;
    lightNode_->setVisible(true);
    lightNode_->setOpacity(255);
    lightNode_->runAction(eng::Sequence::create(eng::FadeOut::create(0.25f), eng::Hide::create()));
}

void PowerSlotView::chargeFullPower() {
    if (!isVisible() || committedEnergy_ >= kFull) return;
    stopCharge();
    committedEnergy_ = kFull;
    pendingCharge_ = 0.f;
    shownEnergy_ = kFull;
    updateFill();
    if (ShooterView* shooter = GameMgr::getInstance()->getShooterView()) shooter->setWaitInsertEnergy(true);
    addEnergyBalling_ = true;
    playFullAnim();
}

void PowerSlotView::playFullAnim() {
    if (fullAnimRunning_) return;
    fullAnimRunning_ = true;
    GameMgr::getInstance()->forbidTouch(true);
    postNoti("game_add_drop_ball", this);
    Audio::getInstance()->playEffect("audio/p_EnergyBallGet");
    postState();
    // The glow is drawn in code, so its end (which makes the ball and lifts the touch block) can
    // never go missing with a picture.
    if (lightNode_) {
        lightNode_->stopAllActions();
        lightNode_->setVisible(true);
        lightNode_->setOpacity(255);
        lightNode_->setScale(1.f);
        lightNode_->runAction(eng::ScaleTo::create(kFullAnimTime, 1.6f));
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kFullAnimTime),
                                    eng::CallFunc::create([this] { onFullAnimFinish(); })));
}

void PowerSlotView::onFullAnimFinish() {
    fullAnimRunning_ = false;
    if (lightNode_) {
        lightNode_->setVisible(false);
        lightNode_->setScale(1.f);
    }
    hideSlot();
    --wait_;
    ShooterView* shooter = GameMgr::getInstance()->getShooterView();
    // The level-start sequence keeps its own block until its extra shots are in.
    if (!shooter || !shooter->isStartPropAnimPending()) GameMgr::getInstance()->forbidTouch(false);
    BaseBall* ball = shooter ? BallFactory::createBall(BaseBall::KIND_ENERGY) : nullptr;
    if (!ball) {
        // No shooter to take it (the level is being torn down): the slot lets go of the turn.
        onAddEngeryBallFinish();
        if (shooter) shooter->setWaitInsertEnergy(false);
        postNoti("game_sub_drop_ball", this);
        return;
    }
    addChild(ball, 1000);
    shooter->addEnergyBall(ball);  // lowers the turn hold raised above once the ball is in
}

void PowerSlotView::onAddEngeryBallFinish() {
    addEnergyBalling_ = false;
    committedEnergy_ = pendingCharge_ = shownEnergy_ = 0.f;
    updateFill();
}

void PowerSlotView::onSlotTapped() {
    ShooterView* shooter = GameMgr::getInstance()->getShooterView();
    if (!shooter || shooter->getShooterState() != ShooterView::STATE_READY) return;
    GameData::getInstance(false)->setAlreadyRandom(false);
    if (GameBoard* board = GameMgr::getInstance()->getGameBoard()) board->setAlreadySwicthBallState(false);
    if (isVisible() && committedEnergy_ < kFull) postNoti("slot_request_shooter_ball");
}

void PowerSlotView::swallowClearDot(eng::Node* ball, bool bomb) {
    swallowDot(ball, bomb ? 10.f : 1.f);
}

void PowerSlotView::swallowDot(eng::Node* ball, float amount) {
    if (!ball || !isVisible() || !ball->getParent()) return;
    const eng::Vec2 from = convertToNodeSpace(ball->getParent()->convertToWorldSpace(ball->getPosition()));
    eng::Sprite* dot = framePicture(kFillPicture);
    dot->setScale(amount >= 10.f ? 0.35f : 0.2f);
    dot->setPosition(from);
    addChild(dot, 50);
    ++dotsInFlight_;
    postNoti("game_add_drop_ball", this);
    dot->runAction(eng::Sequence::create(eng::MoveTo::create(from.length() / kDotSpeed, eng::Vec2::ZERO),
                                         eng::CallFunc::create([this, amount] {
                                             --dotsInFlight_;
                                             addArrivedCharge(amount);
                                             postNoti("game_sub_drop_ball", this);
                                         }),
                                         eng::RemoveSelf::create()));
}

void PowerSlotView::onSwallowDropBall(eng::Ref* object) {
    auto* ball = dynamic_cast<BaseBall*>(object);
    if (!ball || !isVisible()) return;
    ++dotsInFlight_;
    changeParentNode(ball, this, 60);
    postNoti("game_add_drop_ball", this);
    ball->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.05f),
        eng::Spawn::create(eng::MoveTo::create(0.2f, eng::Vec2::ZERO), eng::ScaleTo::create(0.2f, 0.5f)),
        eng::CallFunc::create([this, ball] {
            if (!coinLevel()) GameMgr::getInstance()->addScore(kDropScore);
            --dotsInFlight_;
            addArrivedCharge(2.f);
            postNoti("game_sub_drop_ball", this);
            if (GameBoard* board = GameMgr::getInstance()->getGameBoard())
                board->pushDropBall(ball);
            else
                ball->removeFromParent();
        })));
}

void PowerSlotView::onSwallowShooterBall(eng::Ref* object) {
    auto* ball = dynamic_cast<BaseBall*>(object);
    if (!ball) return;
    if (!isVisible()) {
        // The charge was committed before the slot hid: the ball still goes, without its flight.
        ball->removeFromParent();
        return;
    }
    ++dotsInFlight_;
    changeParentNode(ball, this, 60);
    postNoti("game_add_clear_ball", this);
    const float time = ball->getPosition().length() / kFedBallSpeed;
    ball->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveTo::create(time, eng::Vec2::ZERO), eng::ScaleTo::create(time, 0.5f)),
        eng::CallFunc::create([this] {
            --dotsInFlight_;
            addArrivedCharge(kFedBallEnergy);
            postNoti("game_sub_clear_ball", this);
        }),
        eng::RemoveSelf::create()));
    postNoti("map_parent_position_finish");
}

void PowerSlotView::onReviveFinish(eng::Ref*) {
    ShooterView* shooter = GameMgr::getInstance()->getShooterView();
    if (shooter && shooter->canOprate()) showHandIfOneFeedFills(shownEnergy_);
}

void PowerSlotView::showHandIfOneFeedFills(float level) {
    if (level < kFull && level + kFedBallEnergy >= kFull) showTipHand(true);
}

void PowerSlotView::showTipHand(bool show) {
    const bool wanted = show && !GameData::getInstance(false)->getIsGameOver() && isVisible();
    // Made the first time it is wanted: most levels never point at the slot.
    if (wanted && !handNode_) {
        if (CsbNode* made = CsbNode::create(kHandCsb, false)) {
            handNode_ = made;
            addChild(made, 100);
        }
    }
    auto* hand = dynamic_cast<CsbNode*>(handNode_);
    if (!hand) return;
    if (wanted) {
        hand->setVisible(true);
        hand->play(0, true);
    } else {
        hand->gotoFrame(0);
        hand->setVisible(false);
    }
}

bool PowerSlotView::isTipHandShown() const {
    return handNode_ && handNode_->isVisible();
}
