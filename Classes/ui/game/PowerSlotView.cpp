/*
 * Collects energy from balls and dots that fly into a container, fills it and hands the shooter an
 * energy ball when it is full. Three amounts follow the energy: hasSwallow reserves it in
 * committedEnergy_, landings add to pendingCharge_, and updateCharge pours that into shownEnergy_,
 * which sets the fill's height. A full container runs playFullAnim, then onFullAnimFinish, which
 * passes the ball to the shooter; onAddEngeryBallFinish sets all three back to zero. Flights, the
 * pour and the full animation each hold the turn with an add notification, and each must be
 * matched by its sub notification.
 */
#include "ui/game/PowerSlotView.h"

#include <algorithm>
#include <cmath>

#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Geometry.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BaseBall.h"
#include "game/board/BallKindMgr.h"
#include "game/board/GameBoard.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/TouchBind.h"
#include "ui/game/ShooterView.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kContainerCsb = "res/game/ui/Animation/anim35_EnergyContainer.csb";
constexpr const char* kLightCsb = "res/game/ui/Animation/anim77_ContainerLight.csb";
constexpr const char* kWhirlCsb = "res/game/ui/Animation/anim36_GetEnergy.csb";
constexpr const char* kFullCsb = "res/game/ui/Animation/anim37_EnergyContainer.csb";
constexpr const char* kHandCsb = "res/game/ui/Animation/anim79_Hand.csb";
constexpr const char* kEnergyDotFile = "particle/anim40_EnergyFullParticle.plist";
constexpr const char* kBombDotFile = "particle/anim40_EnergyFullParticleBomb.plist";
constexpr const char* kStencilPicture = "res/game/img/energycontainer/energy.png";
constexpr const char* kFillPicture = "res/game/img/energycontainer/energy2.png";
constexpr const char* kTailPicture = "res/game/img/bub_tail.png";
constexpr const char* kTailMaskPicture = "res/game/img/bub_tail_mask.png";
constexpr const char* kTailName = "slot_tail";
constexpr float kEmptyFillScale = 0.001f;
constexpr float kDotSpeed = 3000.f;        // units a second a clear dot flies
constexpr float kFedBallSpeed = 1500.f;    // units a second a fed ring ball flies
constexpr float kDotRest = 1.f;            // a dot's trail fades this long before it joins its pool
constexpr float kFullAnimFallback = 0.6f;  // the full animation's length should its layout be missing
constexpr float kPreloadDelay = 0.5f;
constexpr float kPreloadTick = 0.05f;
// The light, whirl and full animation lie over the container, dots and flying balls over those,
// then the hand, with the energy ball on top.
constexpr int kLightZ = 2, kWhirlZ = 3, kFullZ = 4, kDotZ = 50, kFlightZ = 60, kHandZ = 100,
              kEnergyBallZ = 1000;
constexpr int kDropScore = 100;
constexpr int kGoalHitCoins = 3;

bool coinLevel() {
    GameBoard* board = GameHub::get()->getGameBoard();
    // Without a board this is false, so the level is treated as an ordinary one.
    return board && board->getTargetType() == kGoalHitCoins;
}

eng::Sprite* framePicture(const char* name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    // An empty sprite replaces a missing picture, so callers can use the result as a stencil or
    // fill without a null test.
    return sprite ? sprite : eng::Sprite::create();
}

// The dots' sparks draw from a stream of their own: how many a flight throws must not change the
// game's next balls.
eng::ParticleSystemQuad* makeDot(const char* file) {
    // The counter is shared by all slots and starts at 1 for the first dot, so dots made one after
    // another get different seeds.
    static uint32_t seeds = 0;
    auto* dot = eng::ParticleSystemQuad::create(file);
    if (dot) dot->setOwnRandomSeed(++seeds);
    return dot;
}

CsbNode* hiddenLayout(eng::Node* parent, const char* file, int z) {
    CsbNode* node = CsbNode::create(file, false);
    if (!node) return nullptr;
    node->setVisible(false);
    parent->addChild(node, z);
    return node;
}

}  // namespace

PowerSlotView* PowerSlotView::create() {
    return eng::createAutoreleased<PowerSlotView>();
}

PowerSlotView::PowerSlotView() {
    setClassName("PowerSlotView");
    UtilsDelegate::getInstance()->crashlyticsLog("PowerSlotView");
    // Read once here; showSlot later compares this stored id, not the current one.
    levelId_ = GameData::getInstance(false)->getCurLevelId();
}

PowerSlotView::~PowerSlotView() {
    UtilsDelegate::getInstance()->crashlyticsLog("~PowerSlotView");
}

void PowerSlotView::onInitView() {
    BaseView::onInitView();
    // A second call finds the container and builds nothing twice. If the container's layout fails
    // to load, the slot stays without fill, tap area and preloading, and isVisible stays false.
    if (slotNode_) return;
    slotNode_ = CsbNode::create(kContainerCsb, false);
    if (!slotNode_) return;
    addChild(slotNode_);
    // The fill rises inside the container's outline, drawn from the bottom up.
    eng::Node* energy = slotNode_->getSubNode("n/root/energy");
    if (!energy) energy = slotNode_;
    eng::Sprite* stencil = framePicture(kStencilPicture);
    auto* clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    energy->addChild(clip);
    fillSprite_ = framePicture(kFillPicture);
    fillSprite_->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    // The stencil is centred, so its lower edge is at minus half its height; the fill's bottom
    // edge goes one unit above that. A stencil 120 high puts it at -59, and scaling in y then
    // raises only the top.
    fillSprite_->setPositionY(1.f - stencil->getContentSize().height / 2.f);
    fillSprite_->setScaleY(kEmptyFillScale);
    clip->addChild(fillSprite_);
    lightNode_ = hiddenLayout(this, kLightCsb, kLightZ);
    whirlNode_ = hiddenLayout(this, kWhirlCsb, kWhirlZ);
    fullNode_ = hiddenLayout(this, kFullCsb, kFullZ);
    slotNode_->play("play", true);
    // The container's back takes the tap; the shooter sits below it in the draw order.
    if (eng::Node* bg = slotNode_->getSubNode("n/root/bg"))
        bind_click_event(
            bg, true, [this] { onSlotTapped(); }, false);
    // The container stays hidden until showSlot finds that the level has reached the energy
    // feature.
    slotNode_->setVisible(false);
    // The dots are made a pair at a time once the level is under way, not all at its start.
    schedule(schedule_selector(PowerSlotView::onPreLoad), kPreloadTick, eng::kRepeatForever, kPreloadDelay);
}

void PowerSlotView::onPreLoad(float) {
    if (preloaded_ >= kPreloadedDots) {
        unschedule(schedule_selector(PowerSlotView::onPreLoad));
        return;
    }
    // Counts attempts, not dots made, so a particle file that fails to load can't keep the timer
    // running for good. Each tick adds one dot to both pools.
    ++preloaded_;
    for (auto [file, pool] : {std::pair{kEnergyDotFile, &energyDots_}, std::pair{kBombDotFile, &bombDots_}}) {
        auto* dot = makeDot(file);
        if (!dot) continue;
        dot->stopSystem();
        dot->setVisible(false);
        addChild(dot, kDotZ);
        pool->push_back(dot);
    }
}

namespace {
eng::ParticleSystemQuad* popDot(eng::Node* slot, std::vector<eng::ParticleSystemQuad*>& pool,
                                const char* file) {
    eng::ParticleSystemQuad* dot = nullptr;
    // Reuses the dot returned last. An empty pool makes a further dot, so a burst larger than the
    // preloaded stock still flies and the pool grows by the extra ones. Null comes back only if
    // the particle file can't be loaded.
    if (!pool.empty()) {
        dot = pool.back();
        pool.pop_back();
    } else {
        dot = makeDot(file);
        if (!dot) return nullptr;
        slot->addChild(dot, kDotZ);
    }
    dot->setVisible(true);
    return dot;
}

void pushDot(std::vector<eng::ParticleSystemQuad*>& pool, eng::ParticleSystemQuad* dot) {
    if (!dot) return;
    dot->stopSystem();
    dot->stopAllActions();
    dot->setVisible(false);
    // The pool keeps a plain pointer; the hidden dot remains a child of the slot, which keeps it
    // alive. It must go back to the pool of its own kind, as popDot doesn't check which file a dot
    // was made from.
    pool.push_back(dot);
}
}  // namespace

eng::ParticleSystemQuad* PowerSlotView::popEneryDot() {
    return popDot(this, energyDots_, kEnergyDotFile);
}

eng::ParticleSystemQuad* PowerSlotView::popPropBombDot() {
    return popDot(this, bombDots_, kBombDotFile);
}

void PowerSlotView::pushEneryDot(eng::ParticleSystemQuad* dot) {
    pushDot(energyDots_, dot);
}

void PowerSlotView::pushPropBombDot(eng::ParticleSystemQuad* dot) {
    pushDot(bombDots_, dot);
}

void PowerSlotView::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(PowerSlotView::onShowEnergySlot), "show_energy_slot");
    addNotiListner(callfuncO_selector(PowerSlotView::onSwallowShooterBall), "slot_swallow_shooter_ball");
    addNotiListner(callfuncO_selector(PowerSlotView::onSwallowDropBall), "slot_swallow_drop_ball");
    addNotiListner(callfuncO_selector(PowerSlotView::onSwallowClearDot), "slot_swallow_clear_dot");
    addNotiListner(callfuncO_selector(PowerSlotView::onSwallowClearDot10), "slot_swallow_clear_dot10");
    addNotiListner(callfuncO_selector(PowerSlotView::onReviveFinish), "revive_revive_finish");
    for (const char* name : {"game_balls_drop_finish", "noti_prop_cancel", "noti_game_watch_all_balls_off"})
        addNotiListner(callfuncO_selector(PowerSlotView::onHandMayShow), name);
    for (const char* name : {"noti_prop_bomb_sel", "noti_prop_lighting_sel", "noti_prop_clear_color_sel",
                             "noti_prop_laser_sel", "noti_game_watch_all_balls_on"})
        addNotiListner(callfuncO_selector(PowerSlotView::onHandHide), name);
}

bool PowerSlotView::isVisible() const {
    // Visibility means the container's, not this node's. The full animation, the light and flying
    // dots are children of the view itself, so they go on drawing after the container has been
    // hidden.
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
    // In an ordinary level the level itself must have reached the needed id: with 9 needed, level
    // 8 shows nothing and level 9 does. A coin level goes by the best new level instead, which
    // must be past it, so 10 or more.
    if (coinLevel() ? need >= data->getBestNewLevelId() : levelId_ < need) return;
    originVisible_ = true;
    setVisible(true);
    if (slotNode_) {
        CsbNode* node = slotNode_;
        slotNode_->play("show", false, [node](const std::string& event) {
            if (event == "show") node->play("play", true);
        });
    }
    postState();
}

void PowerSlotView::hideSlot() {
    // The hand goes first, as it is a child of the view and would otherwise stay behind, pointing
    // at nothing.
    showTipHand(false);
    if (slotNode_ && slotNode_->existAnim("hide")) {
        slotNode_->play("hide", false, [this](const std::string& event) {
            if (event != "hide") return;
            setVisible(false);
            originVisible_ = false;
            postState();
        });
    } else {
        setVisible(false);
        originVisible_ = false;
    }
    // Posted at once, and by the callback a second time when the hide animation ends, because
    // isVisible stays true until then.
    postState();
}

// Despite its name this changes state: a true result has already reserved the amount. Reserving
// before the flight lets the slot refuse further energy while enough to fill it is still in the
// air. The last amount may overshoot: one unit short of full, a reservation of 10 is still
// accepted.
bool PowerSlotView::hasSwallow(float amount) {
    if (GameData::getInstance(false)->getIsGameOver() || !isVisible() || committedEnergy_ >= kFull)
        return false;
    committedEnergy_ += amount;
    if (committedEnergy_ >= kFull) {
        // The shooter is told to wait as soon as the energy is reserved, long before the fill is
        // seen to reach the top.
        if (ShooterView* shooter = GameHub::get()->getShooterView()) shooter->setWaitInsertEnergy(true);
        postState();
    }
    return true;
}

void PowerSlotView::addArrivedCharge(float amount) {
    // Only the pour grows here; committedEnergy_ is left alone, since reserving is hasSwallow's
    // part.
    pendingCharge_ += amount;
    flashLight();
    startCharge();
}

void PowerSlotView::startCharge() {
    // A pour already running picks up the new charge by itself on its next frame. Starting again
    // would post a second hold that stopCharge, which posts one release, could not balance.
    if (pendingCharge_ <= 0.f || charging_) return;
    charging_ = true;
    showTipHand(false);
    postNoti("game_add_drop_ball", this);
    schedule(schedule_selector(PowerSlotView::updateCharge));
}

void PowerSlotView::stopCharge() {
    // Callers may stop a pour that isn't running; without this test they would release a hold that
    // was never taken.
    if (!charging_) return;
    unschedule(schedule_selector(PowerSlotView::updateCharge));
    charging_ = false;
    postNoti("game_sub_drop_ball", this);
}

void PowerSlotView::updateCharge(float) {
    // Charge landing after the container is full starts a pour that ends here on its first frame.
    // The leftover is dropped when onAddEngeryBallFinish clears the amounts.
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
    // The lower limit keeps the scale above zero for an empty container; at half energy the scale
    // is 0.5.
    if (fillSprite_) fillSprite_->setScaleY(std::max(kEmptyFillScale, shownEnergy_ / kFull));
}

void PowerSlotView::flashLight() {
    // A visible light is still playing, so a burst of landings gives one flash and doesn't restart
    // it each time.
    if (!lightNode_ || lightNode_->isVisible()) return;
    playOnce(lightNode_);
}

void PowerSlotView::playOnce(CsbNode* node) {
    // Without a timeline no finish event would come, and the node would stay on screen once shown.
    if (!node || !node->getCsbTimeline()) return;
    node->setVisible(true);
    node->play(0, false, [node](const std::string& event) {
        if (event != "finish") return;
        node->setVisible(false);
        node->gotoFrame(0);
    });
}

void PowerSlotView::chargeFullPower() {
    if (!isVisible() || committedEnergy_ >= kFull) return;
    // Ends a running pour first, so its hold is released and updateCharge can't add to the amounts
    // set below.
    stopCharge();
    committedEnergy_ = kFull;
    pendingCharge_ = 0.f;
    shownEnergy_ = kFull;
    updateFill();
    if (ShooterView* shooter = GameHub::get()->getShooterView()) shooter->setWaitInsertEnergy(true);
    addEnergyBalling_ = true;
    playFullAnim();
}

void PowerSlotView::playFullAnim() {
    // The flag lets the touch block and the turn hold be raised once per filling, to match the
    // single release after the animation.
    if (fullAnimRunning_ || !fullNode_) return;
    fullAnimRunning_ = true;
    GameHub::get()->forbidTouch(true);
    postNoti("game_add_drop_ball", this);
    fullNode_->setVisible(true);
    Audio::getInstance()->playEffect("audio/p_EnergyBallGet");
    // The container can hide now because the full animation isn't its child. The amounts stay at
    // full until the ball is handed over, so hasSwallow keeps refusing energy meanwhile.
    hideSlot();
    if (fullNode_->getCsbTimeline()) {
        fullNode_->play(0, false, [this](const std::string& event) {
            if (event == "finish") onFullAnimFinish();
        });
    } else {
        // Without its layout the slot still hands the ball over, and lifts the touch block.
        runAction(eng::Sequence::create(eng::DelayTime::create(kFullAnimFallback),
                                        eng::CallFunc::create([this] { onFullAnimFinish(); })));
    }
}

void PowerSlotView::onFullAnimFinish() {
    // Ignores a repeated finish, which would otherwise hand over a second ball and release holds
    // twice.
    if (!fullAnimRunning_) return;
    fullAnimRunning_ = false;
    if (fullNode_) {
        fullNode_->setVisible(false);
        fullNode_->gotoFrame(0);
    }
    --wait_;
    ShooterView* shooter = GameHub::get()->getShooterView();
    // The level-start sequence keeps its own block until its extra shots are in.
    if (!shooter || !shooter->isStartPropAnimPending()) GameHub::get()->forbidTouch(false);
    BaseBall* ball = shooter ? BallFactory::createBall(BaseBall::KIND_ENERGY) : nullptr;
    if (!ball) {
        // No shooter to take it (the level is being torn down): the slot lets go of the turn.
        onAddEngeryBallFinish();
        // The shooter can exist here when the factory returned no ball; it must then be freed from
        // the wait set when the energy was reserved, or it would keep waiting for a ball that
        // won't come.
        if (shooter) shooter->setWaitInsertEnergy(false);
        postNoti("game_sub_drop_ball", this);
        return;
    }
    addChild(ball, kEnergyBallZ);
    shooter->addEnergyBall(ball);  // lowers the turn hold raised above once the ball is in
}

void PowerSlotView::onAddEngeryBallFinish() {
    addEnergyBalling_ = false;
    // All three are cleared together, so the next filling starts from empty and energy beyond full
    // isn't carried over.
    committedEnergy_ = pendingCharge_ = shownEnergy_ = 0.f;
    updateFill();
}

void PowerSlotView::onSlotTapped() {
    ShooterView* shooter = GameHub::get()->getShooterView();
    // A tap counts only while the shooter is ready, so a ball can't be asked for in the middle of
    // a shot.
    if (!shooter || shooter->getShooterState() != ShooterView::STATE_READY) return;
    GameData::getInstance(false)->setAlreadyRandom(false);
    if (GameBoard* board = GameHub::get()->getGameBoard()) board->setAlreadySwicthBallState(false);
    // The tap merely asks. The fed ball arrives with its own notification, handled by
    // onSwallowShooterBall.
    if (isVisible() && committedEnergy_ < kFull) postNoti("slot_request_shooter_ball");
}

void PowerSlotView::swallowClearDot(eng::Node* ball, bool bomb) {
    if (!ball || !isVisible() || !ball->getParent()) return;
    eng::ParticleSystemQuad* dot = bomb ? popPropBombDot() : popEneryDot();
    if (!dot) return;
    // A bomb's dot is worth ten ordinary ones. The amount joins the pour on landing; nothing is
    // reserved here.
    const float amount = bomb ? 10.f : 1.f;
    ++dotsInFlight_;
    // The ball only lends its place and isn't moved or removed. Its position is relative to its
    // parent, so it goes through world space to reach the slot's, where the target is the origin
    // and the length of this vector is the distance to fly: 900 units take 0.3 seconds.
    const eng::Vec2 from = convertToNodeSpace(ball->getParent()->convertToWorldSpace(ball->getPosition()));
    dot->setPosition(from);
    postNoti("game_add_drop_ball", this);
    dot->resetSystem();
    dot->runAction(eng::Sequence::create(
        eng::MoveTo::create(from.length() / kDotSpeed, eng::Vec2::ZERO),
        eng::CallFunc::create([this, dot, amount] {
            dot->stopSystem();
            pendingCharge_ += amount;
            // The pour takes its own hold before this flight lets go of its one below, so the turn
            // has no gap in which it looks finished.
            startCharge();
            --dotsInFlight_;
            postNoti("game_sub_drop_ball", this);
            flashLight();
        }),
        eng::DelayTime::create(kDotRest),
        eng::CallFunc::create([this, dot, bomb] { bomb ? pushPropBombDot(dot) : pushEneryDot(dot); })));
}

void PowerSlotView::giveTail(BaseBall* ball) {
    // A streak of the ball's colour behind it, growing out as it flies and pointing away from the
    // slot; the mask softens its far end.
    eng::SpriteFrame* picture = get_sprite_frame(kTailPicture);
    eng::SpriteFrame* mask = get_sprite_frame(kTailMaskPicture);
    // The tail is decoration: without either picture the ball flies bare, and the landing code
    // tests for the tail before removing it.
    if (!picture || !mask) return;
    auto* tail = eng::Sprite::createWithSpriteFrame(picture);
    tail->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    tail->setColor(ball->getTailColor());
    tail->setScaleY(0.01f);
    tail->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.05f), eng::ScaleTo::create(0.2f, 1.f, 1.f)));
    auto* stencil = eng::Sprite::createWithSpriteFrame(mask);
    stencil->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    auto* clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(tail);
    clip->setName(kTailName);
    // The picture hangs down from its anchor; turned clockwise by a it points along (-sin a, -cos a).
    const eng::Vec2 away = ball->getPosition().getNormalized();
    // A child of the ball, so it follows the flight and the shrink; the ball's own turn is undone.
    clip->setRotation(std::atan2(-away.x, -away.y) * 180.f / eng::kPi - ball->getRotation());
    ball->addChild(clip, -1);
}

void PowerSlotView::onSwallowDropBall(eng::Ref* object) {
    auto* ball = dynamic_cast<BaseBall*>(object);
    // A hidden slot leaves the ball untouched, with no hold taken; the fed ball in
    // onSwallowShooterBall is removed in that case.
    if (!ball || !isVisible()) return;
    ++dotsInFlight_;
    changeParentNode(ball, this, kFlightZ);
    postNoti("game_add_drop_ball", this);
    giveTail(ball);
    ball->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.05f),
        eng::Spawn::create(eng::MoveTo::create(0.2f, eng::Vec2::ZERO), eng::ScaleTo::create(0.2f, 0.5f)),
        eng::CallFunc::create([this, ball] {
            // The tail goes before the ball is handed back to the board, so the ball doesn't carry
            // an old streak with it.
            if (eng::Node* tail = ball->getChildByName(kTailName)) tail->removeFromParent();
            if (!coinLevel()) GameHub::get()->addScore(kDropScore);
            flashLight();
            // A dropped ball is worth two clear dots, and its flight takes 0.25 seconds from
            // anywhere on the screen.
            pendingCharge_ += 2.f;
            startCharge();
            --dotsInFlight_;
            postNoti("game_sub_drop_ball", this);
            if (GameBoard* board = GameHub::get()->getGameBoard())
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
    changeParentNode(ball, this, kFlightZ);
    postNoti("game_add_clear_ball", this);
    // The ball is already in the slot's space, so its distance to the origin is its position's
    // length: 750 units take half a second.
    const float time = ball->getPosition().length() / kFedBallSpeed;
    ball->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveTo::create(time, eng::Vec2::ZERO), eng::ScaleTo::create(time, 0.5f)),
        eng::CallFunc::create([this] {
            pendingCharge_ += kFedBallEnergy;
            // As with the dots, the pour's hold begins before the flight's ends, though the flight
            // counts as a clear ball and the pour as a drop ball.
            startCharge();
            --dotsInFlight_;
            postNoti("game_sub_clear_ball", this);
            playOnce(whirlNode_);
        }),
        eng::RemoveSelf::create()));
    // Sent at take-off, right after the ball has changed its parent, not when it lands.
    postNoti("map_parent_position_finish");
}

void PowerSlotView::onReviveFinish(eng::Ref*) {
    ShooterView* shooter = GameHub::get()->getShooterView();
    // Goes by the energy that is visible in the container, not by what is reserved or still
    // waiting to be poured.
    if (shooter && shooter->canOprate()) showHandIfOneFeedFills(shownEnergy_);
}

void PowerSlotView::showHandIfOneFeedFills(float level) {
    // True when exactly one more fed ball is enough: the level may be short by up to
    // kFedBallEnergy, but a full container needs no hint.
    if (level < kFull && level + kFedBallEnergy >= kFull) showTipHand(true);
}

void PowerSlotView::showTipHand(bool show) {
    // A request to show turns into a hide when the game is over or the container is hidden, so
    // callers needn't check either.
    const bool wanted = show && !GameData::getInstance(false)->getIsGameOver() && isVisible();
    // Made the first time it is wanted: most levels never point at the slot.
    if (wanted && !handNode_) {
        if (CsbNode* made = CsbNode::create(kHandCsb, false)) {
            handNode_ = made;
            addChild(made, kHandZ);
        }
    }
    auto* hand = dynamic_cast<CsbNode*>(handNode_);
    // Hiding before the hand was ever made ends here, so showTipHand(false) can be called at any
    // time.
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
