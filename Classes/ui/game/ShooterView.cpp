/*
 * Runs the shooter's turn: it picks the current ball, lets a touch aim it, hands it to the board
 * by notification and brings up the next ball when the board asks for one. The current ball is
 * usually the ring's front entry, but a booster ball can take its place while the ring stays as it
 * is; comparing waitShootingBall with the ring's front tells the two cases apart. The shots left
 * decide whether the ring is topped up or emptied. onInitView() builds the layout and counter that
 * onEnterView() then fills, and canOprate() gathers the states that block play.
 */
#include "ui/game/ShooterView.h"

#include <algorithm>

#include "data/GameData.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/board/BallKindMgr.h"
#include "game/board/GameBoard.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "ui/base/TipsDialog.h"
#include "ui/game/LaserLine.h"
#include "ui/game/PowerSlotView.h"
#include "ui/game/PropView.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kShooterCsb = "res/game/ui/Shooter.csb";
constexpr const char* kShooterAnimCsb = "res/game/ui/ShooterAnim.csb";
constexpr const char* kRemainCsb = "res/game/ui/Animation/anim72_RemainBub.csb";
constexpr const char* kCounterFontMany = "res/game/img/shooter/fnt/r1/";
constexpr const char* kCounterFontFew = "res/game/img/shooter/fnt/r2/";
using eng::kPi;
constexpr float kLaserOriginY = 60.f;
constexpr int kColorBlindOfferShots = 10;
constexpr int kRemainBannerShots = 5;

bool gameOver() {
    return GameData::getInstance(false)->getIsGameOver();
}

// Relies on the order of the kind values: KIND_PROP_BOMB and everything above it counts as a
// booster, so a kind added above it is treated as one too. Null gives false.
bool isPropBall(const BaseBall* ball) {
    return ball && ball->getKindType() >= BaseBall::KIND_PROP_BOMB;
}

}  // namespace

ShooterView* ShooterView::create() {
    return eng::createAutoreleased<ShooterView>();
}

// The parts take a reference to a shooter that is still being built, and they must exist before
// the body runs, because the body writes the booster flags into extras_.
ShooterView::ShooterView()
    : ring_(std::make_unique<ShooterRing>(*this)),
      aim_(std::make_unique<ShooterAim>(*this)),
      energy_(std::make_unique<ShooterEnergy>(*this)),
      prop_(std::make_unique<ShooterPropBall>(*this)),
      extras_(std::make_unique<ShooterExtras>(*this)) {
    setClassName("ShooterView");
    csbPath = kShooterCsb;
    UtilsDelegate::getInstance()->crashlyticsLog("ShooterView");
    // The start boosters chosen for this level are the shooter's now; the saved state forgets them.
    GameData* data = GameData::getInstance(false);
    // All six flags are copied before any is cleared. Clearing them here means that a shooter
    // built later does not get the same boosters again unless they are set anew.
    extras_->slotUse = data->getPropSlotUseState();
    extras_->energyUse = data->getPropEnergyUseState();
    extras_->add3Use = data->getPropAdd3UseState();
    extras_->add5Use = data->getPropAdd5UseState();
    extras_->adsAdd5Use = data->getPropAdsAdd5UseState();
    extras_->lightUse = data->getPropLightBallUseState();
    data->setPropSlotUseState(false);
    data->setPropEnergyUseState(false);
    data->setPropAdd3UseState(false);
    data->setPropAdd5UseState(false);
    data->setPropAdsAdd5UseState(false);
    data->setPropLightBallUseState(false);
    BallKindMgr::getInstance()->setUsedBallState(0);
    data->setAlreadyRandom(false);
}

ShooterView::~ShooterView() {
    UtilsDelegate::getInstance()->crashlyticsLog("~ShooterView");
}

void ShooterView::setPowerSlotView(BoardEnergySlot* slot) {
    // A null slot, or one of another type, leaves powerSlot null, and canOprate() then skips its
    // slot check.
    powerSlot = dynamic_cast<PowerSlotView*>(slot);
}

void ShooterView::setGameBoard(GameBoard* board) {
    gameBoard = board;
}

// Falls back to the shooter itself when the layout or its root is missing, so callers always get a
// node to put balls on. The const_cast is needed because this const method hands out a node that
// callers change.
eng::Node* ShooterView::ballLayer() const {
    CsbNode* layout = getCsbNode();
    eng::Node* root = layout ? layout->getCsbNode() : nullptr;
    return root ? root : const_cast<ShooterView*>(this);
}

void ShooterView::onInitView() {
    BaseView::onInitView();
    CsbNode* layout = getCsbNode();
    if (layout) {
        if (eng::Node* anim = layout->getSubNode("anim")) {
            if (eng::Timeline* loop = eng::LayoutLoader::createTimeline(kShooterAnimCsb)) {
                anim->runAction(loop);
                loop->gotoFrameAndPlay(0, true);
            }
        }
        ringNode = layout->getSubNode("anim/ring");
        // The layout carries placeholder nodes for the aim line and the balls. They are hidden
        // because the real line and balls are made in code and would otherwise be drawn along with
        // them.
        for (const char* placeholder :
             {"laserline_0", "laserline_1", "laserline_2", "ball_0", "ball_1", "ball_2", "ball_3"})
            if (eng::Node* n = layout->getSubNode(placeholder)) n->setVisible(false);
        retainText = convertToSpriteText(layout->getSubNode("retain"), kCounterFontMany, "0", -3.f);
    }
    LaserLine* line = LaserLine::create();
    line->setPositionY(kLaserOriginY);
    line->setVisible(false);
    // The negative order draws the aim line beneath the shooter's other children. The line is a
    // child of the shooter, while aim_ is given it to control.
    addChild(line, -1);
    aim_->setLine(line);
    ring_->setBalls({});
    // Runs for the whole life of the view to keep the front ball's glow current, unlike the aim
    // timer, which is scheduled only while a finger is down.
    schedule(schedule_selector(ShooterView::onCheckOprateState), 1.f / 60.f);
}

void ShooterView::onInitListners() {
    BaseView::onInitListners();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    // A cancelled touch goes through the same end as a lifted finger, so the aim timer stops in
    // both cases.
    listener->onTouchCancelled = listener->onTouchEnded;
    eng::Node* ring = ringNode;
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, ring ? ring : this);
    addNotiListner(callfuncO_selector(ShooterView::onCreateNewShooterBall), "shooter_create_next_ball");
    addNotiListner(callfuncO_selector(ShooterView::onSlotSwallowRequest), "slot_request_shooter_ball");
    addNotiListner(callfuncO_selector(ShooterView::onAddThreeBall), "add_3_ball");
    addNotiListner(callfuncO_selector(ShooterView::onUseGoldRevive), "revive_use_gold_revive");
    addNotiListner(callfuncO_selector(ShooterView::onWatchAdsRevive), "revive_watch_ads_revive");
    addNotiListner(callfuncO_selector(ShooterView::onPropBombSel), "noti_prop_bomb_sel");
    addNotiListner(callfuncO_selector(ShooterView::onPropLightingSel), "noti_prop_lighting_sel");
    addNotiListner(callfuncO_selector(ShooterView::onPropClearColorSel), "noti_prop_clear_color_sel");
    addNotiListner(callfuncO_selector(ShooterView::onPropLaserSel), "noti_prop_laser_sel");
    addNotiListner(callfuncO_selector(ShooterView::onPropCanceled), "noti_prop_cancel");
    addNotiListner(callfuncO_selector(ShooterView::onShooterReadyFinish), "noti_shooter_ready_finish");
}

void ShooterView::onEnterView() {
    BaseView::onEnterView();
    // A board already set through setGameBoard() is kept; the hub is asked only when there is
    // none.
    if (!gameBoard) gameBoard = GameHub::get()->getGameBoard();
    BallKindMgr::getInstance()->setShooterView(this);
    initBalls();
    const LevelData* level = GameData::getInstance(false)->getLevelData();
    setRetainCount(level ? level->bubbles : 0);
}

void ShooterView::onExitView() {
    // The manager is a singleton that may outlive this view, so its pointer is taken back here.
    BallKindMgr::getInstance()->setShooterView(nullptr);
}

void ShooterView::initBalls() {
    ring_->fill();
    waitShootingBall = ring_->front();
    shooterState = STATE_READY;
}

// Negative counts become 0, and an unchanged count returns before the text, the font or the ring
// is touched. On reaching 0 the ring's balls leave the scene, so a ball that is to fly must be out
// of the ring before this call.
void ShooterView::setRetainCount(int count) {
    if (count < 0) count = 0;
    if (count == retainCount) return;
    if (SpriteText* counter = retainText) {
        // The font changes only when the count crosses between 5 and 6: going from 6 to 5 takes
        // the "few" font, going from 5 to 8 the "many" one. Both tests need the old count, so they
        // come before retainCount is assigned.
        if (count >= 6 && retainCount <= 5) counter->setFontName(kCounterFontMany);
        if (count <= 5 && retainCount >= 6) counter->setFontName(kCounterFontFew);
    }
    retainCount = count;
    if (SpriteText* counter = retainText) counter->setString(std::to_string(count));
    if (count == 0) ring_->removeAll();
}

// Every blocking state is tested on its own, and one is enough to refuse. A missing board or slot
// blocks nothing.
bool ShooterView::canOprate() const {
    if (extras_->isStartPropAnimPending()) return false;
    if (energy_->waitInsertEnergy) return false;
    GameBoard* board = gameBoard;
    if (board && board->isTaskFinish()) return false;
    if (ring_->isRotating()) return false;
    // fire() leaves no current ball until the next one is in place, so this also keeps a second
    // shot from starting in between.
    if (ring_->empty() || !waitShootingBall) return false;
    PowerSlotView* slot = powerSlot;
    if (slot && slot->getWait() >= 1) return false;
    if (!isVisible()) return false;
    if (retainCount < 1) return false;
    if (!oprateState) return false;
    if (animWaiting > 0) return false;
    if (board && board->getWaitRotateHelm()) return false;
    return true;
}

void ShooterView::loadNextShooterBall() {
    // Works only on a ring whose front was emptied by a shot. A filled front means there is
    // nothing to move on, so a repeated call does no harm to the order.
    if (ring_->empty() || ring_->front()) return;
    ring_->moveOn();
    if (retainCount == 0) return;
    const int places = ring_->waitBallCount();
    // Keeps the ring from holding more balls than there are shots. With 2 places and 2 shots left,
    // the ring is filled up to 2; with 1 shot left, the ball already waiting is the last and none
    // is added. An energy ball in the ring tightens the limit by one, so 2 places and 2 shots then
    // add nothing.
    if (places > retainCount || (energy_->existEnergy && places >= retainCount)) return;
    ring_->topUp();
    if (!gameOver() && retainCount == kRemainBannerShots) {
        showRemainBanner();
        if (GameBoard* board = gameBoard) board->showBtnAdd5(true);
    }
}

void ShooterView::offerColorBlind() {
    GameData* data = GameData::getInstance(false);
    // The count must be exactly 10 when this is called, so the offer is skipped if no call comes
    // at that count.
    if (retainCount != kColorBlindOfferShots || gameOver() || data->getColorBlindState() ||
        data->getBestNewLevelId() > 1 || data->getAlreadyColorBlindTip())
        return;
    // Marked before the dialog opens, so declining it also counts and the offer does not return.
    data->setAlreadyColorBlindTip(true);
    showDialog(TipsDialog::create(
        "label_tips_title", "switch_to_colorblind_tip",
        [] {
            // The state is set before the notification, so balls that read it on being told
            // already see the new mode.
            GameData::getInstance(false)->setColorBlindState(true);
            eng::NotificationCenter::getInstance()->postNotification("noti_ball_update_colorblind_mode");
        },
        [] {}));
}

void ShooterView::showRemainBanner() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    CsbNode* banner = scene ? CsbNode::create(kRemainCsb, false) : nullptr;
    if (!banner) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    banner->setPosition(win.width / 2.f, win.height / 2.f);
    // The banner hangs on the running scene rather than on the shooter, and removes itself when
    // its animation ends.
    scene->addChild(banner, 100);
    if (auto* caption = dynamic_cast<eng::Sprite*>(banner->getSubNode("Sprite_1")))
        updateSpriteLan("label_remain_title", caption);
    banner->play(0, false, [banner](const std::string&) { banner->removeFromParent(); });
}

// Takes the current ball without firing it. Null means refused: an animation is running, no shots
// are left, or the slot asked while a booster ball was current. A running animation does not
// refuse once the game is over.
BaseBall* ShooterView::popShooterBall(bool forSlot) {
    if (animWaiting >= 1 && !gameOver()) return nullptr;
    if (retainCount <= 0) {
        setRetainCount(0);
        return nullptr;
    }
    if (forSlot && isPropBall(waitShootingBall)) return nullptr;
    // A current ball that is not the ring's front is returned without touching the ring or the
    // count.
    if (ring_->empty() || ring_->front() != waitShootingBall) return waitShootingBall;
    BaseBall* ball = waitShootingBall;
    waitShootingBall = nullptr;
    // The front is emptied before the count drops, because a count of 0 clears the ring and would
    // take this ball out of the scene with the rest.
    ring_->emptyFront();
    if (ball && ball->getKindType() == BaseBall::KIND_ENERGY) energy_->existEnergy = false;
    setRetainCount(retainCount - 1);
    return ball;
}

void ShooterView::onCheckOprateState(float) {
    if (energy_->waitInsertEnergy || gameOver()) return;
    ring_->showFrontGlow();
}

void ShooterView::setPropBarEnabled(bool enabled) {
    if (PropView* bar = GameHub::get()->getPropView()) bar->setPropEnable(enabled);
}

// --- aiming --------------------------------------------------------------------------------------

float ShooterView::getRadian(eng::Touch* touch, eng::Event*) {
    // Also stores the touch point for getTouchWp(), so the call is more than a query.
    touchWp = touch->getLocation();
    return aim_->aimAngleAt(touchWp);
}

bool ShooterView::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // Refusing here means no timer is started and onTouchEnded() finds no hold to finish.
    if (!aim_->begin(touch->getLocation())) return false;
    schedule(schedule_selector(ShooterView::updateRadian), 1.f / 60.f);
    return true;
}

void ShooterView::onTouchMoved(eng::Touch* touch, eng::Event*) {
    aim_->move(touch->getLocation());
}

void ShooterView::updateRadian(float) {
    // Driven by the timer rather than by touch moves, so the aim keeps stepping while the finger
    // rests.
    aim_->step();
}

void ShooterView::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    if (!aim_->isHolding()) return;
    const bool inRing = isInTouchArea(touch, event);
    unschedule(schedule_selector(ShooterView::updateRadian));
    aim_->end(inRing);
}

void ShooterView::updateLaserLineLength(float length) {
    if (LaserLine* line = aim_->getLine()) line->setLength(length);
}

float ShooterView::getLaserLineLength() const {
    LaserLine* line = aim_->getLine();
    // Without an aim line the default of 3000 is reported.
    return line ? line->getLength() : kDefaultLaserLength;
}

void ShooterView::setNotShooter(bool notShooter) {
    if (LaserLine* line = aim_->getLine()) line->setNotShooter(notShooter);
}

bool ShooterView::getNotShooter() const {
    LaserLine* line = aim_->getLine();
    return line && line->getNotShooter();
}

// --- the shot and the turn -----------------------------------------------------------------------

bool ShooterView::fire() {
    if (animWaiting >= 1 && !gameOver()) {
        BallKindMgr::getInstance()->setUsedBallState(0);
        return false;
    }
    if (retainCount <= 0) {
        setRetainCount(0);
        BallKindMgr::getInstance()->setUsedBallState(0);
        return false;
    }
    BaseBall* shot = waitShootingBall;
    // For a ball from the ring, the place is emptied and the shot is counted here. A booster ball
    // fails this test, so the ring keeps its front and waitShootingBall still holds the booster
    // for the check further down.
    if (shot && !ring_->empty() && ring_->front() == shot) {
        waitShootingBall = nullptr;
        ring_->emptyFront();
        // loadNextShooterBall() reads this flag; left set after the energy ball has gone, it would
        // stop the topping up one shot too early.
        if (shot->getKindType() == BaseBall::KIND_ENERGY) energy_->existEnergy = false;
        setRetainCount(retainCount - 1);
    }
    BallKindMgr::getInstance()->setUsedBallState(0);
    if (!shot) return false;
    shot->showWaitShooterAnim(false);
    shot->setShooterAreaState(false);
    // Only a booster ball is still current at this point, and its extra shot is taken back here.
    // With 8 shots left, choosing a booster makes 9 and firing it returns to 8. A ring ball was
    // counted above and is not counted twice.
    if (BaseBall* current = waitShootingBall; current && isPropBall(current)) setRetainCount(retainCount - 1);
    // One developer line a shot, so a scripted run with the debug log shows what the player did.
    eng::logDebug("ShooterView: shot at %.1f degrees, %d left", aim_->getCurRadian() * 180.f / kPi,
                  retainCount);
    // The board may take the ball away while it handles the shot (the laser never flies): what
    // follows reads only what was known before.
    const int kind = shot->getKindType();
    const bool wasProp = shot == prop_->getPropBall();
    postNoti("shooter_shooter_ball", shot);
    Audio::getInstance()->playEffect("audio/p_ShootBubble");
    // Drops a booster ball, which was still current during the notification. The next current ball
    // is chosen once the board asks for it.
    waitShootingBall = nullptr;
    if (kind == BaseBall::KIND_ENERGY) {
        eng::log("ShooterView: the energy ball is fired");
        postNoti("show_energy_slot");
    }
    if (wasProp) {
        prop_->forget();
        prop_->propBallUsed(kind);
    }
    return true;
}

void ShooterView::onCreateNewShooterBall(eng::Ref*) {
    // A booster still waiting to be fired stays current; only the ring behind it has its colours
    // checked.
    if (isPropBall(waitShootingBall)) {
        ring_->recolourLostColours();
        return;
    }
    // After a booster shot the ring's front is still there and simply becomes current again. After
    // a ring shot it is empty, so the code goes on to move the ring forward, and the ring sets the
    // current ball.
    waitShootingBall = ring_->front();
    ring_->setBallsVisible(true);
    if (waitShootingBall) {
        ring_->recolourLostColours();
        shooterState = STATE_READY;
        return;
    }
    setPropBarEnabled(true);
    loadNextShooterBall();
    ring_->recolourLostColours();
}

void ShooterView::onAddThreeBall(eng::Ref*) {
    extras_->playAddAnim(3);
}

void ShooterView::onUseGoldRevive(eng::Ref*) {
    // The game-over flag is cleared first, since while it is set the glow stays off, the banner is
    // held back and fire() ignores running animations.
    GameData::getInstance(false)->setIsGameOver(false);
    extras_->playAddReviveBallsAnim("coins");
}

void ShooterView::onWatchAdsRevive(eng::Ref*) {
    GameData::getInstance(false)->setIsGameOver(false);
    extras_->playAddReviveBallsAnim("video");
}

void ShooterView::onShooterReadyFinish(eng::Ref*) {
    // Below the energy slot from now on, so the slot gets its taps first.
    setLocalZOrder(2);
    extras_->onShooterReady();
    Audio::getInstance()->playEffect("audio/e_Go");
}
