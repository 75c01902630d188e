#include "ui/game/ShooterView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "GameMgr.h"
#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/platform/Random.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "game/balls/BallFactory.h"
#include "game/board/BallKindMgr.h"
#include "game/board/GameBoard.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/SpriteText.h"
#include "ui/base/TipsDialog.h"
#include "ui/game/LaserLine.h"
#include "ui/game/PowerSlotView.h"
#include "ui/game/PropConfig.h"
#include "ui/game/PropView.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"
#include "utils/RadianTo2.h"

namespace {

constexpr const char* kShooterCsb = "res/game/ui/Shooter.csb";
constexpr const char* kShooterAnimCsb = "res/game/ui/ShooterAnim.csb";
constexpr const char* kHandCsb = "res/game/ui/Animation/anim79_Hand.csb";
constexpr const char* kStartPropCsb = "res/game/ui/StartProp.csb";
constexpr const char* kAddShotsCsb = "res/game/ui/Animation/anim68_AddxBubble.csb";
constexpr const char* kPlusCsb = "res/game/ui/Animation/anim81_Plusbub.csb";
constexpr const char* kReviveCsb = "res/game/ui/Animation/anim68_AddBubble.csb";
constexpr const char* kSlotLightCsb = "res/game/ui/Animation/ball/anim110_FlyBagLight.csb";
constexpr const char* kExtraShotPicture = "res/game/img/energyball.png";
constexpr const char* kShooterLight = "res/game/img/BallShooterLight2.png";
constexpr const char* kFlyTrailFile = "particle/anim41_FlyTrail.plist";
constexpr const char* kFlyTrailName = "fly_trail";
constexpr float kStartIconY = 350.f;
constexpr float kStartIconGap = 150.f;
constexpr const char* kRemainCsb = "res/game/ui/Animation/anim72_RemainBub.csb";
constexpr const char* kCounterFontMany = "res/game/img/shooter/fnt/r1/";
constexpr const char* kCounterFontFew = "res/game/img/shooter/fnt/r2/";
constexpr float kPi = 3.14159265358979f;
constexpr float kLaserOriginY = 60.f;
constexpr float kNewBallScale = 0.1f;
constexpr int kColorBlindOfferShots = 10;
constexpr int kRemainBannerShots = 5;

bool gameOver() {
    return GameData::getInstance(false)->getIsGameOver();
}

// Where a ball at `degrees` clockwise from straight up lies on a circle around `centre`.
eng::Vec2 polar(const eng::Vec2& centre, float radius, float degrees) {
    const float a = degrees * kPi / 180.f;
    return eng::Vec2(centre.x + radius * std::sin(a), centre.y + radius * std::cos(a));
}

}  // namespace

ShooterView* ShooterView::create() {
    return eng::createAutoreleased<ShooterView>();
}

ShooterView::ShooterView() {
    setClassName("ShooterView");
    csbPath = kShooterCsb;
    UtilsDelegate::getInstance()->crashlyticsLog("ShooterView");
    // The start boosters chosen for this level are the shooter's now; the saved state forgets them.
    GameData* data = GameData::getInstance(false);
    propSlotUse = data->getPropSlotUseState();
    propEnergyUse = data->getPropEnergyUseState();
    propAdd3Use = data->getPropAdd3UseState();
    propAdd5Use = data->getPropAdd5UseState();
    propAdsAdd5Use = data->getPropAdsAdd5UseState();
    propLightUse = data->getPropLightBallUseState();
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

eng::Vec2 ShooterView::ringPlace(int places, int index) {
    places = std::clamp(places, 1, 4);
    // Two places are the three-place ring less its last place.
    const float step = places == 4 ? 90.f : 120.f;
    return polar(eng::Vec2(0.f, 0.f), kRingRadius, step * static_cast<float>(index));
}

eng::Vec2 ShooterView::scaleInPlace(int target) {
    const float a = target < 3 ? -kPi / 6.f : (2.f / static_cast<float>(target) - 1.5f) * kPi;
    return eng::Vec2(kRingRadius * std::cos(a), kRingRadius * std::sin(a));
}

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
        for (const char* placeholder :
             {"laserline_0", "laserline_1", "laserline_2", "ball_0", "ball_1", "ball_2", "ball_3"})
            if (eng::Node* n = layout->getSubNode(placeholder)) n->setVisible(false);
        retainText = convertToSpriteText(layout->getSubNode("retain"), kCounterFontMany, "0", -3.f);
    }
    laserLine = LaserLine::create();
    laserLine->setPositionY(kLaserOriginY);
    laserLine->setVisible(false);
    addChild(laserLine, -1);
    ballVec.clear();
    schedule(schedule_selector(ShooterView::onCheckOprateState), 1.f / 60.f);
}

void ShooterView::onInitListners() {
    BaseView::onInitListners();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = listener->onTouchEnded;
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, ringNode ? ringNode : this);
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
    if (!gameBoard) gameBoard = GameMgr::getInstance()->getGameBoard();
    BallKindMgr::getInstance()->setShooterView(this);
    initBalls();
    const LevelData* level = GameData::getInstance(false)->getLevelData();
    setRetainCount(level ? level->bubbles : 0);
}

void ShooterView::onExitView() {
    BallKindMgr::getInstance()->setShooterView(nullptr);
}

bool ShooterView::isPropBall(const BaseBall* ball) const {
    return ball && ball->getKindType() >= BaseBall::KIND_PROP_BOMB;
}

void ShooterView::removeRingBall(BaseBall* ball) {
    if (!ball) return;
    if (ball == waitShootingBall) waitShootingBall = nullptr;
    ball->stopAllActions();
    ball->removeFromParent();
}

void ShooterView::initBalls() {
    for (BaseBall* ball : ballVec) removeRingBall(ball);
    ballVec.clear();
    for (int i = 0; i < waitBallCount; ++i) {
        BaseBall* ball = BallFactory::createBall(BallKindMgr::getInstance()->getNextKind());
        if (!ball) continue;
        ball->setShooterAreaState(true);
        ball->setPosition(ringPlace(waitBallCount, static_cast<int>(ballVec.size())));
        ball->setScale(placeScale(static_cast<int>(ballVec.size())));
        ballLayer()->addChild(ball);
        ballVec.push_back(ball);
    }
    waitShootingBall = ballVec.empty() ? nullptr : ballVec.front();
    shooterState = STATE_READY;
}

void ShooterView::setRetainCount(int count) {
    if (count < 0) count = 0;
    if (count == retainCount) return;
    if (retainText) {
        if (count >= 6 && retainCount <= 5) retainText->setFontName(kCounterFontMany);
        if (count <= 5 && retainCount >= 6) retainText->setFontName(kCounterFontFew);
    }
    retainCount = count;
    if (retainText) retainText->setString(std::to_string(count));
    if (count == 0) {
        for (BaseBall* ball : ballVec) removeRingBall(ball);
        ballVec.clear();
    }
}

bool ShooterView::canOprate() const {
    if (startPropAnimPending > 0) return false;
    if (waitInsertEnergy) return false;
    if (gameBoard && gameBoard->isTaskFinish()) return false;
    if (ringRotating) return false;
    if (ballVec.empty() || !waitShootingBall) return false;
    if (powerSlot && powerSlot->getWait() >= 1) return false;
    if (!isVisible()) return false;
    if (retainCount < 1) return false;
    if (!oprateState) return false;
    if (animWaiting > 0) return false;
    if (gameBoard && gameBoard->getWaitRotateHelm()) return false;
    return true;
}

void ShooterView::clearScaleInMarker(BaseBall* ball) {
    if (!ball || !ball->getActionByTag(kScaleInTag)) return;
    animWaiting = std::max(0, animWaiting - 1);
    scaleInCount = std::max(0, scaleInCount - 1);
}

void ShooterView::updateBallPosAnim(bool swap) {
    const int n = static_cast<int>(ballVec.size());
    const float step = n >= 3 ? 360.f / static_cast<float>(n) : 120.f;
    int moving = 0;
    for (int i = 0; i < n; ++i) {
        BaseBall* ball = ballVec[i];
        if (!ball) continue;
        clearScaleInMarker(ball);
        ball->stopAllActions();
        animWaiting = 0;
        eng::Vec2 centre(0.f, 0.f);
        float angle = step * static_cast<float>(i);
        if (swap && i == n - 1) {
            if (n >= 3) {
                angle = -step;
            } else {
                // With two places the old front ball swings round the far side, out of the way.
                centre = eng::Vec2(kRingRadius * std::sqrt(3.f) / 2.f, kRingRadius / 2.f);
                angle = -180.f;
            }
        }
        ++moving;
        ball->runAction(
            eng::Sequence::create(eng::Spawn::create(RadianTo2::create(swapAnimTime, centre, angle),
                                                     eng::ScaleTo::create(swapAnimTime, placeScale(i))),
                                  eng::CallFunc::create([this] {
                                      if (--ringMovesLeft > 0) return;
                                      ringMovesLeft = 0;
                                      shooterState = STATE_READY;
                                      ringRotating = false;
                                      setPropBarEnabled(true);
                                  })));
    }
    // A ring with no ball to move has nothing to wait for: the shooter must not lock up waiting.
    if (moving == 0) {
        shooterState = STATE_READY;
        ringRotating = false;
        return;
    }
    ringMovesLeft = moving;
    shooterState = STATE_SWAP;
    ringRotating = true;
}

void ShooterView::createNextBall() {
    const int target = waitBallCount + (existEnergy ? 1 : 0);
    while (static_cast<int>(ballVec.size()) < target && static_cast<int>(ballVec.size()) < retainCount) {
        BaseBall* ball = BallFactory::createBall(BallKindMgr::getInstance()->getNextKind());
        if (!ball) break;  // no kind to make: the ring stays short rather than spin for ever
        ball->setShooterAreaState(true);
        ballLayer()->addChild(ball);
        ballVec.push_back(ball);
        ball->setPosition(scaleInPlace(target));
        ball->setScale(kNewBallScale);
        ++animWaiting;
        ++scaleInCount;
        auto* scaleIn =
            eng::Sequence::create(eng::ScaleTo::create(swapAnimTime, placeScale(target - 1)),
                                  eng::CallFunc::create([this, ball] { clearScaleInMarker(ball); }));
        scaleIn->setTag(kScaleInTag);
        ball->runAction(scaleIn);
        offerColorBlind();
    }
    waitShootingBall = ballVec.empty() ? nullptr : ballVec.front();
}

void ShooterView::offerColorBlind() {
    GameData* data = GameData::getInstance(false);
    if (retainCount != kColorBlindOfferShots || gameOver() || data->getColorBlindState() ||
        data->getBestNewLevelId() > 1 || data->getAlreadyColorBlindTip())
        return;
    data->setAlreadyColorBlindTip(true);
    showDialog(TipsDialog::create(
        "label_tips_title", "switch_to_colorblind_tip",
        [] {
            GameData::getInstance(false)->setColorBlindState(true);
            eng::NotificationCenter::getInstance()->postNotification("noti_ball_update_colorblind_mode");
        },
        [] {}));
}

void ShooterView::checkAndReplaceInvalidColorBall() {
    const std::vector<int> colours = BallKindMgr::getInstance()->getGameBoardAllColors(true);
    for (BaseBall* ball : ballVec) {
        if (!ball || ball->getKindType() != BaseBall::KIND_COLOR) continue;
        if (std::find(colours.begin(), colours.end(), ball->getBallValue()) != colours.end()) continue;
        const int word = BallKindMgr::getInstance()->getNextKind();
        // A colour ball only turns into another colour ball: its class draws colour balls only.
        if (kindword::field(word, kindword::kTypeShift, kindword::kTypeBits) != BaseBall::KIND_COLOR)
            continue;
        ball->setKind(word);
        ball->updateValue();
    }
}

void ShooterView::swapShooterBall() {
    const size_t n = ballVec.size();
    if (n < 2 || n > 4 || isPropBall(waitShootingBall)) return;
    shooterState = STATE_SWAP;
    std::rotate(ballVec.begin(), ballVec.begin() + 1, ballVec.end());
    waitShootingBall = ballVec.front();
    updateBallPosAnim(true);
    Audio::getInstance()->playEffect("audio/p_ChangeBubble");
}

void ShooterView::loadNextShooterBall() {
    if (ballVec.empty() || ballVec.front()) return;
    if (existEnergy || waitBallCount < 3 || static_cast<int>(ballVec.size()) <= waitBallCount) {
        swapShooterBall();  // the empty place goes to the end and the others move forward
        if (!ballVec.empty() && !ballVec.back()) ballVec.pop_back();
        if (ballVec.size() == 1) waitShootingBall = ballVec.front();
    } else {
        ballVec.erase(ballVec.begin());
        waitShootingBall = ballVec.front();
        updateBallPosAnim(true);
    }
    if (retainCount == 0) return;
    if (waitBallCount > retainCount || (existEnergy && waitBallCount >= retainCount)) return;
    createNextBall();
    if (!gameOver() && retainCount == kRemainBannerShots) {
        showRemainBanner();
        if (gameBoard) gameBoard->showBtnAdd5(true);
    }
}

void ShooterView::showRemainBanner() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    CsbNode* banner = scene ? CsbNode::create(kRemainCsb, false) : nullptr;
    if (!banner) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    banner->setPosition(win.width / 2.f, win.height / 2.f);
    scene->addChild(banner, 100);
    if (auto* caption = dynamic_cast<eng::Sprite*>(banner->getSubNode("Sprite_1")))
        updateSpriteLan("label_remain_title", caption);
    banner->play(0, false, [banner](const std::string&) { banner->removeFromParent(); });
}

BaseBall* ShooterView::popShooterBall(bool forSlot) {
    if (animWaiting >= 1 && !gameOver()) return nullptr;
    if (retainCount <= 0) {
        setRetainCount(0);
        return nullptr;
    }
    if (forSlot && isPropBall(waitShootingBall)) return nullptr;
    if (ballVec.empty() || ballVec.front() != waitShootingBall) return waitShootingBall;
    BaseBall* ball = waitShootingBall;
    waitShootingBall = nullptr;
    ballVec.front() = nullptr;
    if (ball && ball->getKindType() == BaseBall::KIND_ENERGY) existEnergy = false;
    setRetainCount(retainCount - 1);
    return ball;
}

void ShooterView::onCheckOprateState(float) {
    if (waitInsertEnergy || gameOver()) return;
    for (size_t i = 0; i < ballVec.size(); ++i)
        if (ballVec[i]) ballVec[i]->showWaitShooterAnim(i == 0);
}

void ShooterView::setPropBarEnabled(bool enabled) {
    if (PropView* bar = GameMgr::getInstance()->getPropView()) bar->setPropEnable(enabled);
}

// --- aiming --------------------------------------------------------------------------------------

float ShooterView::aimAngleAt(const eng::Vec2& worldPoint) const {
    const eng::Vec2 p = convertToNodeSpace(worldPoint);
    const float dy = p.y - kRingRadius;
    return dy > kDeadZone ? std::atan2(dy, p.x) : 0.f;
}

float ShooterView::getRadian(eng::Touch* touch, eng::Event*) {
    touchWp = touch->getLocation();
    return aimAngleAt(touchWp);
}

bool ShooterView::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (touchHolding || !canOprate()) return false;
    setPropBarEnabled(false);
    radianHistory.clear();
    touchHistory.clear();
    laserColorId = waitShootingBall->getLaserColorId();
    laserKindType = waitShootingBall->getKindType();
    touchWp = touch->getLocation();
    curRadian = aimAngleAt(touchWp);
    schedule(schedule_selector(ShooterView::updateRadian), 1.f / 60.f);
    shooterState = STATE_AIM;
    touchHolding = true;
    return true;
}

void ShooterView::onTouchMoved(eng::Touch* touch, eng::Event*) {
    touchWp = touch->getLocation();
    curRadian = aimAngleAt(touchWp);
}

void ShooterView::updateRadian(float) {
    radianHistory.push_back(curRadian);
    touchHistory.push_back(touchWp);
    if (radianHistory.size() > static_cast<size_t>(kHistorySize)) {
        radianHistory.erase(radianHistory.begin());
        touchHistory.erase(touchHistory.begin());
    }
    if (curRadian == lastRadian) return;
    lastRadian = curRadian;
    const double theta = curRadian;
    if (theta > kLineMin && 3.141592653589793 - theta > kLineMin) {
        laserLine->setVisible(true);
        laserLine->setLineColor(laserColorId);
        laserLine->setRadian(curRadian);
        laserLine->setReboundState(laserKindType != BaseBall::KIND_PROP_BOMB &&
                                   laserKindType != BaseBall::KIND_PROP_LASER);
    } else {
        laserLine->setVisible(false);
        if (gameBoard) gameBoard->clearClearRangeTipBalls();
    }
    GameMgr::getInstance()->updateLaserLineRedian(lastRadian);
}

void ShooterView::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    if (!touchHolding) return;
    bool ringMoveOrShot = false;
    if (isInTouchArea(touch, event)) {
        swapShooterBall();
        ringMoveOrShot = shooterState == STATE_SWAP;
    } else if (curRadian > kReleaseMin && curRadian < kReleaseMax) {
        postNoti("game_record_air_balls");
        // The finger's last moves as it lifts should not change the shot: take the aim of up to
        // seven steps before the release.
        if (!radianHistory.empty()) {
            curRadian = radianHistory.front();
            touchWp = touchHistory.front();
        }
        lastRadian = 0.f;
        updateRadian(0.f);
        if (gameBoard && gameBoard->getExistTipBall()) ringMoveOrShot = fire();
    }
    // Whenever no ring move and no shot follows, the bar and the ready state come back at once
    // (a refused swap, a flat release, or a release the board has no cell for).
    if (!ringMoveOrShot) {
        setPropBarEnabled(true);
        if (shooterState == STATE_AIM) shooterState = STATE_READY;
    }
    laserLine->setVisible(false);
    curRadian = lastRadian = 0.f;
    radianHistory.clear();
    touchHistory.clear();
    unschedule(schedule_selector(ShooterView::updateRadian));
    touchHolding = false;
    if (gameBoard) gameBoard->resetClearTipInfoMap();
    GameMgr::getInstance()->updateLaserLineRedian(0.f);  // the board forgets the aim
}

bool ShooterView::shootAt(float radian) {
    if (touchHolding || !canOprate()) return false;
    laserColorId = waitShootingBall->getLaserColorId();
    laserKindType = waitShootingBall->getKindType();
    curRadian = radian;
    // The bomb aims at a finger's point: a shot without a finger aims at one on its line.
    touchWp = convertToWorldSpace(eng::Vec2(0.f, kRingRadius) +
                                  eng::Vec2(std::cos(radian), std::sin(radian)) * 2000.f);
    lastRadian = 0.f;
    updateRadian(0.f);
    const bool fired = gameBoard && gameBoard->getExistTipBall() && fire();
    laserLine->setVisible(false);
    curRadian = lastRadian = 0.f;
    radianHistory.clear();
    touchHistory.clear();
    if (gameBoard) gameBoard->resetClearTipInfoMap();
    GameMgr::getInstance()->updateLaserLineRedian(0.f);
    return fired;
}

void ShooterView::updateLaserLineLength(float length) {
    if (laserLine) laserLine->setLength(length);
}

float ShooterView::getLaserLineLength() const {
    return laserLine ? laserLine->getLength() : kDefaultLaserLength;
}

void ShooterView::setNotShooter(bool notShooter) {
    if (laserLine) laserLine->setNotShooter(notShooter);
}

bool ShooterView::getNotShooter() const {
    return laserLine && laserLine->getNotShooter();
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
    if (shot && !ballVec.empty() && ballVec.front() == shot) {
        waitShootingBall = nullptr;
        ballVec.front() = nullptr;
        if (shot->getKindType() == BaseBall::KIND_ENERGY) existEnergy = false;
        setRetainCount(retainCount - 1);
    }
    BallKindMgr::getInstance()->setUsedBallState(0);
    if (!shot) return false;
    shot->showWaitShooterAnim(false);
    shot->setShooterAreaState(false);
    if (waitShootingBall && isPropBall(waitShootingBall)) setRetainCount(retainCount - 1);
    // One developer line a shot, so a scripted run with the debug log shows what the player did.
    eng::logDebug("ShooterView: shot at %.1f degrees, %d left", curRadian * 180.f / kPi, retainCount);
    // The board may take the ball away while it handles the shot (the laser never flies): what
    // follows reads only what was known before.
    const int kind = shot->getKindType();
    const bool wasProp = shot == propBall;
    postNoti("shooter_shooter_ball", shot);
    Audio::getInstance()->playEffect("audio/p_ShootBubble");
    waitShootingBall = nullptr;
    if (kind == BaseBall::KIND_ENERGY) {
        eng::log("ShooterView: the energy ball is fired");
        postNoti("show_energy_slot");
    }
    if (wasProp) {
        propBall = nullptr;
        propBallUsed(kind);
    }
    return true;
}

void ShooterView::onCreateNewShooterBall(eng::Ref*) {
    if (isPropBall(waitShootingBall)) {
        checkAndReplaceInvalidColorBall();
        return;
    }
    waitShootingBall = ballVec.empty() ? nullptr : ballVec.front();
    for (BaseBall* ball : ballVec)
        if (ball) ball->setVisible(true);
    if (waitShootingBall) {
        checkAndReplaceInvalidColorBall();
        shooterState = STATE_READY;
        return;
    }
    setPropBarEnabled(true);
    loadNextShooterBall();
    checkAndReplaceInvalidColorBall();
}

void ShooterView::onAddThreeBall(eng::Ref*) {
    playAddAnim(3);
}

void ShooterView::onUseGoldRevive(eng::Ref*) {
    reviveByCoins = true;
    GameData::getInstance(false)->setIsGameOver(false);
    playAddReviveBallsAnim("coins");
}

void ShooterView::onWatchAdsRevive(eng::Ref*) {
    reviveByCoins = false;
    GameData::getInstance(false)->setIsGameOver(false);
    playAddReviveBallsAnim("video");
}

void ShooterView::switchToNormalBall() {
    if (propBall) {
        // The level is over with a booster chosen: its ball goes, and so does its extra shot.
        if (propBall == waitShootingBall) waitShootingBall = nullptr;
        propBall->removeFromParent();
        propBall = nullptr;
        setRetainCount(retainCount - 1);
    }
    waitShootingBall = ballVec.empty() ? nullptr : ballVec.front();
    for (BaseBall* ball : ballVec)
        if (ball) ball->setVisible(true);
}

void ShooterView::switchToPropBall(int kind) {
    if (propBall) {
        // A second booster in place of the first: the first one's extra shot goes with it.
        if (propBall == waitShootingBall) waitShootingBall = nullptr;
        propBall->removeFromParent();
        propBall = nullptr;
        setRetainCount(retainCount - 1);
    }
    GameData::getInstance(false)->setAlreadyRandom(false);
    if (gameBoard) gameBoard->setAlreadySwicthBallState(false);
    BaseBall* ball = BallFactory::createBall(kind);
    if (!ball) return;
    ball->setShooterAreaState(true);
    ball->setPosition(ringPlace(waitBallCount, 0));
    ballLayer()->addChild(ball);
    waitShootingBall = ball;
    for (BaseBall* b : ballVec)
        if (b) b->setVisible(false);
    setRetainCount(retainCount + 1);
    propBall = ball;
}

void ShooterView::onPropCanceled(eng::Ref*) {
    if (!isPropBall(waitShootingBall)) return;
    BaseBall* ball = waitShootingBall;
    if (ball == propBall) propBall = nullptr;
    ball->removeFromParent();
    waitShootingBall = nullptr;
    setRetainCount(retainCount - 1);
    waitShootingBall = ballVec.empty() ? nullptr : ballVec.front();
    for (BaseBall* b : ballVec)
        if (b) b->setVisible(true);
}

void ShooterView::propBallUsed(int kind) {
    switch (kind) {
        case BaseBall::KIND_PROP_BOMB:
            postNoti("noti_prop_bomb_used");
            break;
        case BaseBall::KIND_PROP_LIGHTNING:
            postNoti("noti_prop_lighting_used");
            break;
        case BaseBall::KIND_PROP_CLEAR_COLOR:
            postNoti("noti_prop_clear_color_used");
            break;
        case BaseBall::KIND_PROP_LASER:
            postNoti("noti_prop_laser_used");
            break;
        default:
            break;
    }
}

// --- start boosters and extra shots -----------------------------------------------------------------

void ShooterView::playStartPropAnim() {
    // Once a level: a second call while the sequence runs would lose the steps still to finish.
    if (startPropAnimPending > 0) return;
    GameData* data = GameData::getInstance(false);
    const int level = data->getCurLevelId();
    GameMgr::getInstance()->forbidTouch(true);
    startPropAnimLeft = 0;
    startPropAnimPending = 0;
    startPropFlyIndex = 0;
    startPropNodes.clear();
    struct Step {
        int id;
        bool* flag;
    };
    // Energy, light ball, then slot: the order their icons stand and fly in.
    for (const Step& step : {Step{PropId::kEnergy, &propEnergyUse}, Step{PropId::kLightBall, &propLightUse},
                             Step{PropId::kSlot, &propSlotUse}}) {
        const bool chosen = *step.flag;
        *step.flag = false;
        if (!chosen || level < data->getPropUnlockLvById(step.id)) continue;
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "res/dialog/nextlevel/plist/next.plist");
        CsbNode* icon = CsbNode::create(kStartPropCsb, false);
        if (!icon) continue;
        if (auto* sp = dynamic_cast<eng::Sprite*>(icon->getSubNode("sp")))
            if (eng::SpriteFrame* frame =
                    get_sprite_frame("res/dialog/nextlevel/img/top_prop_%d.png", step.id))
                sp->setSpriteFrame(frame);
        icon->setTag(step.id);
        addChild(icon, 100);
        insertOneStartPropAnim(icon);
    }
    const int n = startPropAnimLeft;
    if (n < 1) {
        playAddPropAdsAdd5BallsAnim();
        return;
    }
    for (int i = 0; i < n; ++i) {
        eng::Node* icon = startPropNodes[i];
        icon->setPosition(-(n - 1) * kStartIconGap / 2.f + kStartIconGap * i, kStartIconY);
        icon->setScale(0.1f);
        const float wait = 0.32f + 0.3f * static_cast<float>(startPropFlyIndex++);
        eng::FiniteTimeAction* act = nullptr;
        switch (icon->getTag()) {
            case PropId::kEnergy: {
                const eng::Vec2 to =
                    powerSlot ? convertToNodeSpace(powerSlot->convertToWorldSpace(eng::Vec2(0.f, 0.f)))
                              : eng::Vec2();
                act = eng::Sequence::create(
                    eng::CallFunc::create(
                        [this, icon, to] { flyTrailAlong(icon->getPosition(), to, 0.32f); }),
                    eng::Spawn::create(eng::ScaleTo::create(0.32f, 0.001f), eng::MoveTo::create(0.32f, to)),
                    eng::CallFunc::create([this, icon] {
                        icon->removeFromParent();
                        if (powerSlot && !gameOver()) {
                            // Its step ends when the slot's energy ball is in the ring.
                            energyStartPending = true;
                            setWaitInsertEnergy(true);
                            powerSlot->playFullAnim();
                        } else {
                            finishOneStartPropAnim();
                        }
                    }));
                break;
            }
            case PropId::kLightBall:
                act = eng::Sequence::create(eng::FadeOut::create(0.1f), eng::Hide::create(),
                                            eng::CallFunc::create([this, icon] {
                                                postNoti("noti_game_add_lightball", icon);
                                                delay_func(
                                                    [this, icon] {
                                                        icon->removeFromParent();
                                                        finishOneStartPropAnim();
                                                    },
                                                    0.5f, this);
                                            }));
                break;
            default:
                act =
                    eng::Sequence::create(eng::CallFunc::create([this, icon] {
                                              flyTrailAlong(icon->getPosition(), eng::Vec2(0.f, 0.f), 0.32f);
                                          }),
                                          eng::Spawn::create(eng::ScaleTo::create(0.32f, 0.001f),
                                                             eng::MoveTo::create(0.32f, eng::Vec2(0.f, 0.f))),
                                          eng::CallFunc::create([this, icon] {
                                              icon->removeFromParent();
                                              addRingPlace();
                                          }));
                break;
        }
        icon->runAction(eng::Sequence::create(eng::ScaleTo::create(0.24f, 1.2f),
                                              eng::ScaleTo::create(0.08f, 1.f), eng::DelayTime::create(wait),
                                              act));
    }
}

void ShooterView::insertOneStartPropAnim(eng::Node* icon) {
    startPropNodes.push_back(icon);
    ++startPropAnimLeft;
    ++startPropAnimPending;
}

void ShooterView::finishOneStartPropAnim() {
    if (startPropAnimLeft <= 0) return;
    --startPropAnimLeft;
    if (startPropAnimPending > 0) --startPropAnimPending;
    if (startPropAnimLeft == 0) playAddPropAdsAdd5BallsAnim();
}

void ShooterView::playAddPropLightAnim() {
    // The light ball's own step of the start sequence, for a caller outside it.
    postNoti("noti_game_add_lightball", this);
}

void ShooterView::addRingPlace() {
    Audio::getInstance()->playEffect("audio/e_slot_add");
    waitBallCount = std::min(waitBallCount + 1, 3);
    BaseBall* ball = BallFactory::createBall(BallKindMgr::getInstance()->getNextKind());
    if (ball) {
        const std::vector<int> colours = BallKindMgr::getInstance()->getGameBoardAllColors(false);
        if (ball->getKindType() == BaseBall::KIND_COLOR &&
            std::find(colours.begin(), colours.end(), ball->getBallValue()) == colours.end()) {
            // A colour the board lacks would be a wasted ball: one the ring does not hold yet.
            std::vector<int> free;
            for (int c : colours) {
                bool held = false;
                for (BaseBall* b : ballVec) held = held || (b && b->getBallValue() == c);
                if (!held) free.push_back(c);
            }
            int colour = 0;
            if (!free.empty())
                colour = free[eng::Random::random_int(0, static_cast<int>(free.size()) - 1)];
            else if (!ballVec.empty() && ballVec.front())
                colour = ballVec.front()->getBallValue();
            if (colour > 0) ball->setBallValue(colour);
        }
        ball->setShooterAreaState(true);
        ballLayer()->addChild(ball);
        ballVec.push_back(ball);
    }
    const int places = static_cast<int>(ballVec.size());
    for (int i = 0; i < places; ++i) {
        if (!ballVec[i]) continue;
        ballVec[i]->setPosition(ringPlace(places, i));
        ballVec[i]->setScale(placeScale(i));
        ballVec[i]->setShooterAreaState(true);
    }
    waitShootingBall = ballVec.empty() ? nullptr : ballVec.front();
    CsbNode* light = CsbNode::create(kSlotLightCsb, false);
    if (!light) {
        finishOneStartPropAnim();
        return;
    }
    addChild(light, 100);
    if (eng::Sprite* mask =
            eng::Sprite::createWithSpriteFrameName("res/game/img/bubbles/shooterbub_mask.png"))
        light->addChild(mask, -1);
    light->play(0, false);
    light->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::FadeOut::create(0.2f),
                                           eng::CallFunc::create([this, light] {
                                               light->removeFromParent();
                                               finishOneStartPropAnim();
                                           })));
}

void ShooterView::playAddPropAdsAdd5BallsAnim() {
    GameMgr::getInstance()->forbidTouch(true);
    const int count = (propAdsAdd5Use ? 5 : 0) + (propAdd3Use ? 3 : 0) + (propAdd5Use ? 5 : 0);
    propAdsAdd5Use = propAdd3Use = propAdd5Use = false;
    if (count < 1) {
        GameMgr::getInstance()->forbidTouch(false);
        postNoti("noti_shooter_ready_finish");
        postNoti("forbid_oprate_end");
        return;
    }
    ++startPropAnimPending;
    CsbNode* label = CsbNode::create(kAddShotsCsb, false);
    if (!label) {
        flyExtraShots(this, count);
        return;
    }
    label->setPosition(0.f, kStartIconY);
    addChild(label, 100);
    if (auto* text = dynamic_cast<eng::ui::Text*>(label->getSubNode("root/txt")))
        text->setString("+" + std::to_string(count));
    bool flown = false;
    label->play("show", false, [this, label, count, flown](const std::string& event) mutable {
        if (event != "fly_balls" || flown) return;
        flown = true;
        flyExtraShots(label, count);
    });
}

void ShooterView::flyExtraShots(eng::Node* label, int count) {
    const eng::Vec2 from = label == this ? eng::Vec2(0.f, kStartIconY) : label->getPosition();
    auto arrived = std::make_shared<int>(0);
    for (int i = 0; i < count; ++i) {
        eng::Sprite* ball = eng::Sprite::createWithSpriteFrameName(kExtraShotPicture);
        if (!ball) ball = eng::Sprite::create();
        ball->setPosition(from);
        ball->setVisible(false);
        addChild(ball, 99);
        const float side = i % 2 == 0 ? 1.f : -1.f;
        const eng::Vec2 scatter(side * 10.f * static_cast<float>(eng::Random::random_int(0, 10)),
                                230.f - 10.f * static_cast<float>(eng::Random::random_int(0, 11)));
        eng::BezierConfig out;
        out.endPosition = scatter;
        out.controlPoint_1 = eng::Vec2(from.x, from.y + 60.f);
        out.controlPoint_2 = eng::Vec2(scatter.x, scatter.y + 80.f);
        eng::BezierConfig in;
        in.endPosition = eng::Vec2(0.f, 0.f);
        in.controlPoint_1 = eng::Vec2(scatter.x * 1.2f, scatter.y);
        in.controlPoint_2 = eng::Vec2(scatter.x * 0.5f, 40.f);
        const bool last = i == count - 1;
        ball->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.15f * static_cast<float>(i)), eng::Show::create(),
            eng::CallFunc::create([this, ball] { addFlyTrail(ball); }),
            eng::CallFunc::create([this, label, last] {
                if (!last || label == this) return;
                auto* csb = dynamic_cast<CsbNode*>(label);
                if (!csb || !csb->existAnim("leave")) {
                    label->removeFromParent();
                    return;
                }
                csb->play("leave", false, [csb](const std::string& event) {
                    if (event == "finish") csb->removeFromParent();
                });
            }),
            eng::EaseOut::create(eng::BezierTo::create(0.28f, out), 2.f), eng::DelayTime::create(0.2f),
            eng::EaseIn::create(eng::BezierTo::create(0.24f, in), 2.f), eng::Hide::create(),
            eng::CallFunc::create([this, ball, arrived, count] {
                Audio::getInstance()->playEffect("audio/e_AddBall");
                playAddOneAnim();
                dropFlyTrail(ball);
                ball->removeFromParent();
                if (++*arrived < count) return;
                GameMgr::getInstance()->forbidTouch(false);
                postNoti("noti_shooter_ready_finish");
                if (startPropAnimPending > 0) --startPropAnimPending;
                postNoti("forbid_oprate_end");
            })));
    }
}

namespace {
eng::ParticleSystemQuad* makeFlyTrail() {
    // Its sparks draw from a stream of their own: the flights must not change the game's next balls.
    static uint32_t seeds = 0;
    auto* trail = eng::ParticleSystemQuad::create(kFlyTrailFile);
    if (trail) trail->setOwnRandomSeed(++seeds);
    return trail;
}
}  // namespace

void ShooterView::addFlyTrail(eng::Node* flyer) {
    if (!flyer || flyer->getChildByName(kFlyTrailName)) return;
    eng::ParticleSystemQuad* trail = makeFlyTrail();
    if (!trail) return;
    trail->setName(kFlyTrailName);
    const eng::Size size = flyer->getContentSize();
    trail->setPosition(size.width / 2.f, size.height / 2.f);
    flyer->addChild(trail, -1);
}

void ShooterView::dropFlyTrail(eng::Node* flyer) {
    auto* trail =
        flyer ? dynamic_cast<eng::ParticleSystemQuad*>(flyer->getChildByName(kFlyTrailName)) : nullptr;
    if (!trail) return;
    // Left where it was, the trail fades out behind the landed picture and then goes.
    trail->setName("");
    changeParentNode(trail, this, 98);
    trail->stopSystem();
    trail->setAutoRemoveOnFinish(true);
}

void ShooterView::flyTrailAlong(const eng::Vec2& from, const eng::Vec2& to, float time) {
    eng::ParticleSystemQuad* trail = makeFlyTrail();
    if (!trail) return;
    trail->setPosition(from);
    trail->setAutoRemoveOnFinish(true);
    addChild(trail, 99);
    trail->runAction(eng::Sequence::create(eng::MoveTo::create(time, to),
                                           eng::CallFunc::create([trail] { trail->stopSystem(); })));
}

void ShooterView::playAddOneAnim() {
    setRetainCount(retainCount + 1);
    if (!retainText) return;
    retainText->stopAllActions();
    retainText->setScale(1.f);
    retainText->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.05f, 1.2f), eng::ScaleTo::create(0.03f, 1.f)));
}

void ShooterView::playAddAnim(int count) {
    if (count <= 0) return;
    const bool noShotLeft = retainCount < 1;
    // Holds the board's turn: with no shot left it would end the level while the shots arrive.
    if (noShotLeft) postNoti("game_add_clear_ball");
    Audio::getInstance()->playEffect("audio/p_AddBubble");
    if (retainText) {
        retainText->stopAllActions();
        retainText->runAction(eng::Sequence::create(eng::FadeOut::create(0.5f), eng::FadeIn::create(0.5f)));
    }
    auto finish = [this, count, noShotLeft](CsbNode* anim) {
        setRetainCount(retainCount + count);
        oprateState = true;
        if (noShotLeft)
            delay_func(
                [] { eng::NotificationCenter::getInstance()->postNotification("game_sub_clear_ball"); }, 1.f,
                this);
        refillRing();
        if (count == 3) postNoti("game_sub_drop_ball", this);
        if (anim) anim->removeFromParent();
    };
    CsbNode* anim = CsbNode::create(kPlusCsb, false);
    if (!anim) {
        finish(nullptr);
        return;
    }
    addChild(anim, 100);
    if (auto* num = dynamic_cast<eng::ui::Text*>(anim->getSubNode("root/num")))
        num->setString(std::to_string(count));
    bool done = false;
    anim->play(0, false, [finish, anim, done](const std::string& event) mutable {
        if (event != "finish" || done) return;
        done = true;
        finish(anim);
    });
}

void ShooterView::refillRing() {
    while (!ballVec.empty() && !ballVec.back()) ballVec.pop_back();
    const int places = waitBallCount + (existEnergy ? 1 : 0);
    const int size = static_cast<int>(ballVec.size());
    if (size >= places || size >= retainCount || ringRotating) {
        if (!waitShootingBall && !ballVec.empty()) waitShootingBall = ballVec.front();
        return;
    }
    createNextBall();
    // Straight to their places: a revive's ring is there at once, with no scale-in to wait for.
    for (int i = 0; i < waitBallCount && i < static_cast<int>(ballVec.size()); ++i) {
        BaseBall* ball = ballVec[i];
        if (!ball) continue;
        clearScaleInMarker(ball);
        ball->stopAllActions();
        ball->setShooterAreaState(true);
        ball->setVisible(true);
        ball->setPosition(ringPlace(waitBallCount, i));
        ball->setScale(placeScale(i));
    }
    waitShootingBall = ballVec.empty() ? nullptr : ballVec.front();
    shooterState = STATE_READY;
}

void ShooterView::playAddReviveBallsAnim(const std::string& source) {
    if (!retainText) return;
    GameData* data = GameData::getInstance(false);
    const LevelData* level = data->getLevelData();
    if (!level || level->targetType != LEVEL_TARGET_COINS) data->addReviveCnt(source);
    data->setCurGameReviveCnt(data->getCurGameReviveCnt() + 1);
    auto finish = [this](CsbNode* anim) {
        oprateState = true;
        if (anim) anim->removeFromParent();
        playAddAnim(5);
        postNoti("revive_revive_finish");
    };
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    CsbNode* anim = scene ? CsbNode::create(kReviveCsb, false) : nullptr;
    if (!anim) {
        finish(nullptr);
        return;
    }
    anim->setPosition(retainText->convertToWorldSpace(eng::Vec2(0.f, 0.f)) + eng::Vec2(0.f, 340.f));
    scene->addChild(anim, 100);
    // The +5 ball comes down to the counter with a trail behind it.
    if (eng::Node* ball = anim->getSubNode("root/ball")) addFlyTrail(ball);
    eng::WeakRef<ShooterView> self(this);
    bool done = false;
    anim->play(0, false, [self, anim, done](const std::string& event) mutable {
        if (event != "finish" || done) return;
        done = true;
        if (ShooterView* view = self) {
            view->oprateState = true;
            view->playAddAnim(5);
            view->postNoti("revive_revive_finish");
        }
        anim->removeFromParent();
    });
}

void ShooterView::playAddBallAnim(eng::Node* from, int count) {
    if (count <= 0) return;
    eng::Sprite* light = eng::Sprite::createWithSpriteFrameName(kShooterLight);
    if (light) addChild(light, 98);
    const eng::Vec2 start = from ? convertToNodeSpace(from->convertToWorldSpace(eng::Vec2(0.f, 0.f)))
                                 : eng::Vec2(0.f, kStartIconY);
    for (int i = 0; i < count; ++i) {
        eng::Sprite* ball = eng::Sprite::createWithSpriteFrameName(kExtraShotPicture);
        if (!ball) ball = eng::Sprite::create();
        ball->setPosition(start);
        ball->setOpacity(0);
        addChild(ball, 99);
        const bool last = i == count - 1;
        ball->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.084f * static_cast<float>(i)),
            eng::CallFunc::create([this, ball] { addFlyTrail(ball); }),
            eng::Spawn::create(eng::FadeIn::create(0.2f), eng::MoveTo::create(0.5f, eng::Vec2(0.f, 0.f))),
            eng::CallFunc::create([this, ball] { dropFlyTrail(ball); }), eng::FadeOut::create(0.167f),
            eng::CallFunc::create([this, ball, light, last, count] {
                ball->removeFromParent();
                if (!last) return;
                if (light)
                    light->runAction(
                        eng::Sequence::create(eng::ScaleTo::create(0.333f, 1.2f),
                                              eng::DelayTime::create(0.084f), eng::FadeOut::create(0.25f),
                                              eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
                playAddAnim(count);
            })));
    }
}

// --- the energy slot ------------------------------------------------------------------------------

void ShooterView::onSlotSwallowRequest(eng::Ref*) {
    if (!canOprate()) return;
    BaseBall* ball = popShooterBall(true);
    if (!ball) return;
    BallKindMgr::getInstance()->setUsedBallState(1);
    if (powerSlot) powerSlot->hasSwallow(PowerSlotView::kFedBallEnergy);
    postNoti("slot_swallow_shooter_ball", ball);
}

void ShooterView::addEnergyBall(BaseBall* ball) {
    if (!ball) {
        // Nothing to insert: the wait for it ends here, so the shooter and the turn go on.
        eng::log("ShooterView::addEnergyBall: no energy ball");
        waitInsertEnergy = false;
        if (powerSlot) powerSlot->onAddEngeryBallFinish();
        postNoti("game_sub_drop_ball", this);
        return;
    }
    changeParentNode(ball, ballLayer(), 0);
    playAddEnergyBallAnim(ball);
}

void ShooterView::playAddEnergyBallAnim(BaseBall* ball) {
    GameMgr::getInstance()->forbidTouch(true);
    // The level-start sequence keeps its own block until its extra shots are in.
    delay_func(
        [this] {
            if (!isStartPropAnimPending()) GameMgr::getInstance()->forbidTouch(false);
        },
        0.5f, this);
    ball->setVisible(true);
    ball->setScale(0.2f);
    ++animWaiting;
    eng::BezierConfig path;
    path.endPosition = eng::Vec2(0.f, kRingRadius);
    path.controlPoint_1 = eng::Vec2(-100.f, 160.f);
    path.controlPoint_2 = eng::Vec2(0.f, 160.f);
    ball->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::BezierTo::create(0.4f, path), eng::ScaleTo::create(0.4f, 1.f)),
        eng::CallFunc::create([this, ball] { onEnergyBallArrived(ball); })));
}

void ShooterView::onEnergyBallArrived(BaseBall* ball) {
    eng::log("ShooterView: an energy ball is in the ring");
    animWaiting = std::max(0, animWaiting - 1);
    ball->setShooterAreaState(true);
    bool filledEmptyFront = false;
    if (ballVec.empty()) {
        ballVec.push_back(ball);
    } else if (ballVec.front() && ballVec.front() == waitShootingBall) {
        ballVec.insert(ballVec.begin(), ball);
    } else if (ballVec.front()) {
        ballVec.insert(ballVec.begin(), ball);
    } else {
        ballVec.front() = ball;  // a shot is in flight: the energy ball takes its emptied place
        filledEmptyFront = true;
    }
    waitShootingBall = ball;
    existEnergy = true;
    setRetainCount(retainCount + 1);
    updateBallPosAnim(false);
    waitInsertEnergy = false;
    // The turn end still has to find an emptied front to move the ring on.
    if (filledEmptyFront && static_cast<int>(ballVec.size()) <= waitBallCount)
        ballVec.insert(ballVec.begin(), nullptr);
    if (touchHolding) {
        lastRadian = 0.f;
        updateRadian(0.f);
    }
    postNoti("game_sub_drop_ball", this);
    if (powerSlot) powerSlot->onAddEngeryBallFinish();
    // Only the energy start booster's ball ends a start step; later energy balls are the slot's own.
    if (energyStartPending) {
        energyStartPending = false;
        finishOneStartPropAnim();
    }
    if (retainCount == 1) {
        shooterState = STATE_READY;
        waitShootingBall = ballVec.front();
        postNoti("forbid_oprate_end");
        setOprateState(true);
    }
}

void ShooterView::onShooterReadyFinish(eng::Ref*) {
    // Below the energy slot from now on, so the slot gets its taps first.
    setLocalZOrder(2);
    if (GameData::getInstance(false)->getCurLevelId() == 2 && !tipHandShown) {
        tipHandShown = true;
        showTipHand();
    }
    Audio::getInstance()->playEffect("audio/e_Go");
}

void ShooterView::showTipHand() {
    if (tipHandNode || gameOver()) return;
    CsbNode* hand = CsbNode::create(kHandCsb, false);
    if (!hand) return;
    addChild(hand, 100);
    hand->play(0, true);
    tipHandNode = hand;
    eng::WeakRef<ShooterView> self(this);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [self](eng::Touch*, eng::Event*) {
        // The first touch anywhere takes the hand away and still aims.
        ShooterView* view = self;
        if (view && view->tipHandNode) {
            eng::Node* node = view->tipHandNode;
            view->tipHandNode = nullptr;
            node->removeFromParent();
        }
        return false;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               hand);
}
