/*
 * Holds a level together: it owns the grid and the parts that aim, match, scroll, count the turn
 * and end the level, and passes most calls straight to one of them. What it does itself is build
 * the layers and balls, bind notification names to methods, count what is left of the goal and
 * wipe or make balls. The constructor reads the level data, onInitView builds from it, and
 * onInitListners opens the board to the notifications that drive a turn. On exit the timed work is
 * stopped before the base class closes the view.
 */
#include "game/board/GameBoard.h"

#include <ctime>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/actions/Actions.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/ui/Text.h"
#include "game/balls/BallFactory.h"
#include "game/balls/GoldBigBall.h"
#include "game/balls/GoldBigSubBall.h"
#include "game/balls/SlabstoneBall.h"
#include "game/balls/SlabstoneSubBall.h"
#include "game/board/BallKindMgr.h"
#include "game/board/BoardAim.h"
#include "game/board/BoardBoosterClears.h"
#include "game/board/BoardLevelEnd.h"
#include "game/board/BoardLevelStart.h"
#include "game/board/BoardScroll.h"
#include "game/board/BoardSideControls.h"
#include "game/board/BoardTurn.h"
#include "game/board/CloudStateRootUI.h"
#include "game/board/ColorStateRootUI.h"
#include "game/board/DefStateRootUI.h"
#include "game/board/EffectUI.h"
#include "game/board/GameAnimUI.h"
#include "game/board/IceStateRootUI.h"
#include "game/board/KnotStateRootUI.h"
#include "game/board/NyanGoal.h"
#include "game/board/PlayViews.h"
#include "game/board/RandomStateRootUI.h"
#include "game/board/ShotFlight.h"
#include "game/board/TipBall.h"
#include "game/board/TipBallsRootUI.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/Global_Func.h"

using namespace board;

// These flags belong to the class, not to one board, so they outlive a level and the constructor
// has to reset them.
bool GameBoard::mapMoving = false;
bool GameBoard::clearStepScheduled = false;
bool GameBoard::dropsPending = false;
int GameBoard::cls_zoder = 20000;

GameBoard* GameBoard::create() {
    return eng::createAutoreleased<GameBoard>();
}

GameBoard::GameBoard()
    : grid_(std::make_unique<BoardGrid>()),
      aim_(std::make_unique<BoardAim>(*this)),
      match_(std::make_unique<BoardMatch>(*this)),
      boosters_(std::make_unique<BoardBoosterClears>(*this)),
      side_(std::make_unique<BoardSideControls>(*this)),
      start_(std::make_unique<BoardLevelStart>(*this)),
      end_(std::make_unique<BoardLevelEnd>(*this)),
      scroll_(std::make_unique<BoardScroll>(*this)),
      turn_(std::make_unique<BoardTurn>(*this)),
      nyan_(std::make_unique<NyanGoal>(*this)),
      shot_(std::make_unique<ShotFlight>(*this)) {
    // Each part above received the board before this body ran, so a part's constructor must not
    // rely on the level data, the map or the goal type, all of which are filled in below.
    setClassName("GameBoard");
    UtilsDelegate::getInstance()->crashlyticsLog("GameBoard");
    GameData* data = GameData::getInstance();
    levelData = data->getLevelData();
    if (levelData) {
        MapsVec = levelData->map;
        targetType = levelData->targetType;
        BallKindMgr::getInstance()->setPreNextKinds(levelData->nexts);
    } else {
        // The manager outlives the board, so without level data it is given an empty list rather
        // than left with the kinds of the level before.
        BallKindMgr::getInstance()->setPreNextKinds({});
    }
    // The grid holds 300 rows; a longer map is cut there.
    if (MapsVec.size() > static_cast<size_t>(kMaxRows)) MapsVec.resize(kMaxRows);
    data->setDropAddScoreAnimNum(0);
    clearInterval = kClearInterval;
    data->setGameStartTime(static_cast<long>(std::time(nullptr)));
    // A flag left true by a board that was closed in mid-scroll or mid-clear would otherwise carry
    // over to this one.
    mapMoving = clearStepScheduled = dropsPending = false;
    curLevelId = data->getCurLevelId();
    const int n = static_cast<int>(MapsVec.size());
    // The goal starts in the first row past the map. A map of 20 rows gives row 20, column 5, and
    // one of 21 rows gives row 21, column 4. This must follow the cut to 300 rows, as it uses the
    // final size.
    NyanPos = _Pos(n, 5 - n % 2);
    mPropEnergyUseState = data->getPropEnergyUseState();
    mPropAdd5UseState = data->getPropAdd5UseState();
    auto* utils = UtilsDelegate::getInstance();
    // Worked out once from the window's height and its safe areas; the first map position and the
    // later scroll targets both build on it.
    fills = computeFillRows(eng::Director::getInstance()->getWinSize().height, utils->getSafeAreaTopHeight(),
                            utils->getSafeAreaBottomHeight(), targetType == 2);
    data->setCurGameReviveCnt(0);
    data->clearReviveMap();
    // The effect layer calls this while the big coin moves. The handler holds a bare pointer to
    // the board but is a member of it, so the two end together.
    bigGoldOffsetHandler = [this](const eng::Vec2& offset) { onBigGoldOffset(offset); };
}

GameBoard::~GameBoard() {
    UtilsDelegate::getInstance()->crashlyticsLog("~GameBoard");
}

// --- the accessor pairs: the views' setters and the values the parts keep ----------------------

#define BOARD_VIEW_SETTER(Type, Name, member) \
    void GameBoard::set##Name(Type* v) {      \
        member = v;                           \
    }
// Each of these setters only stores the pointer: it neither adds the view to the scene nor removes
// the one it replaces.
BOARD_VIEW_SETTER(BoardEnergySlot, PowerSlotView, PowerSlotView_)
BOARD_VIEW_SETTER(BoardShooter, ShooterView, ShooterView_)
BOARD_VIEW_SETTER(eng::Node, BallParent, BallParent)
BOARD_VIEW_SETTER(EffectUI, EffectUI, EffectUI_)
BOARD_VIEW_SETTER(BoardScorePool, ScoreUI, ScoreUI_)
BOARD_VIEW_SETTER(ColorStateRootUI, ColorStateRootUI, ColorStateRootUI_)
BOARD_VIEW_SETTER(RandomStateRootUI, RandomStateRootUI, RandomStateRootUI_)
BOARD_VIEW_SETTER(DefStateRootUI, DefStateRootUI, DefStateRootUI_)
BOARD_VIEW_SETTER(IceStateRootUI, IceStateRootUI, IceStateRootUI_)
BOARD_VIEW_SETTER(KnotStateRootUI, KnotStateRootUI, KnotStateRootUI_)
BOARD_VIEW_SETTER(CloudStateRootUI, CloudStateRootUI, CloudStateRootUI_)
BOARD_VIEW_SETTER(TipBallsRootUI, TipBallsRootUI, TipBallsRootUI_)
BOARD_VIEW_SETTER(GameAnimUI, GameAnimUI, GameAnimUI_)
#undef BOARD_VIEW_SETTER

#define BOARD_PART_PAIR(Type, Name, part) \
    Type GameBoard::get##Name() const {   \
        return part->get##Name();         \
    }                                     \
    void GameBoard::set##Name(Type v) {   \
        part->set##Name(std::move(v));    \
    }
BOARD_PART_PAIR(bool, TipBallVisible, aim_)
BOARD_PART_PAIR(std::vector<std::string>, ClearBallInfo, shot_)
BOARD_PART_PAIR(TipBall*, TipBall, aim_)
BOARD_PART_PAIR(bool, ExistTipBall, aim_)
BOARD_PART_PAIR(int, WaitClearBallCount, turn_)
BOARD_PART_PAIR(bool, WaitReviveState, end_)
BOARD_PART_PAIR(bool, WaitRotateHelm, turn_)
BOARD_PART_PAIR(bool, WaitSwicthArrow, turn_)
BOARD_PART_PAIR(bool, AlreadySwicthBallState, turn_)
#undef BOARD_PART_PAIR

// --- the level start ---------------------------------------------------------------------------

void GameBoard::playGameBroadLoadAnim() {
    start_->playGameBroadLoadAnim();
}
void GameBoard::addSpeedListener() {
    start_->addSpeedListener();
}
void GameBoard::removeSpeedListener() {
    start_->removeSpeedListener();
}
void GameBoard::onBallsMapMoveFinish() {
    start_->onBallsMapMoveFinish();
}
void GameBoard::playTargetTypeAnim() {
    start_->playTargetTypeAnim();
}
void GameBoard::onTargetTypeAnimFinish() {
    start_->onTargetTypeAnimFinish();
}
void GameBoard::showShooter() {
    start_->showShooter();
}
void GameBoard::hideShooter() {
    start_->hideShooter();
}
void GameBoard::addPowerSlotView() {
    start_->addPowerSlotView();
}
void GameBoard::playVortexAnim() {
    start_->playVortexAnim();
}
void GameBoard::showVortex() {
    start_->showVortex();
}
void GameBoard::hideVortex() {
    start_->hideVortex();
}
void GameBoard::playVortexLightAnim() {
    start_->playVortexLightAnim();
}
void GameBoard::playAbsorbBallAnim(BaseBall* ball, std::function<void()> callback) {
    start_->playAbsorbBallAnim(ball, std::move(callback));
}
bool GameBoard::isSliding() const {
    return start_->isSliding();
}
bool GameBoard::getSpeedUpArmed() const {
    return start_->getSpeedUpArmed();
}
CsbNode* GameBoard::getVortexNode() const {
    return start_->getVortexNode();
}
bool GameBoard::hasOpened() const {
    return start_->hasOpened();
}
void GameBoard::trackLanguageText(const std::string& key, eng::ui::Text* text) {
    // A null text takes the key off the list. A caller whose label is about to go should do this,
    // as the map keeps bare pointers.
    if (!text) {
        lanTextMap.erase(key);
        return;
    }
    lanTextMap[key] = text;
    // Runs the language update at once, with the new label already in the map, instead of leaving
    // it until the player next changes the language.
    onChangeLanguage(nullptr);
}

// --- the level end -----------------------------------------------------------------------------

void GameBoard::onGameOver(eng::Ref*) {
    // The notification centre needs a method that takes an object, hence the argument. It carries
    // nothing for this call and is dropped, as in most handlers below.
    end_->onGameOver();
}
void GameBoard::onOneKeyPass(eng::Ref*) {
    end_->onOneKeyPass();
}
void GameBoard::onOneKeyFail(eng::Ref*) {
    end_->onOneKeyFail();
}
void GameBoard::showFailDialog(eng::Ref*) {
    end_->showFailDialog();
}
void GameBoard::onSkipWinAnim(eng::Ref*) {
    end_->onSkipWinAnim();
}
void GameBoard::onSettleShooterBallFinish(eng::Ref*) {
    end_->onSettleShooterBallFinish();
}
void GameBoard::onReviveFinish(eng::Ref*) {
    end_->onReviveFinish();
}
void GameBoard::playYouWinAnim() {
    end_->playYouWinAnim();
}
void GameBoard::playGameWinDropBallsAnim() {
    end_->playGameWinDropBallsAnim();
}
void GameBoard::onWinDropBallsFinish() {
    end_->onWinDropBallsFinish();
}
void GameBoard::settleShooterBallFinish() {
    end_->settleShooterBallFinish();
}
void GameBoard::windupRetainBalls() {
    end_->windupRetainBalls();
}
void GameBoard::onShooterBallSettle(float dt) {
    end_->onShooterBallSettle(dt);
}
bool GameBoard::allowRevive() const {
    return end_->allowRevive();
}
int GameBoard::getBonusScore() const {
    return end_->getBonusScore();
}
bool GameBoard::getWindupStarted() const {
    return end_->getWindupStarted();
}
bool GameBoard::getLevelEnded() const {
    return end_->getLevelEnded();
}

// --- the turn barrier --------------------------------------------------------------------------

bool GameBoard::isTurnActive() const {
    return turn_->isTurnActive();
}
void GameBoard::setTurnActive(bool active) {
    turn_->setTurnActive(active);
}
void GameBoard::onAddClearBall(eng::Ref*) {
    // Starts and ends come in as separate notifications and must pair up. If an end goes missing,
    // the count stays above 0, the board never looks at rest and the next ball does not come.
    turn_->onAddClearBall();
}
void GameBoard::onRemoveClearBall(eng::Ref*) {
    turn_->onRemoveClearBall();
}
void GameBoard::onAddDropBall(eng::Ref*) {
    // Falls follow the same rule of pairs but have a count of their own, because clears and falls
    // overlap within a turn.
    turn_->onAddDropBall();
}
void GameBoard::onRemoveDropBall(eng::Ref*) {
    turn_->onRemoveDropBall();
}
void GameBoard::onAddRandomColorAnim(eng::Ref*) {
    turn_->onAddRandomColorAnim();
}
void GameBoard::onSubRandomColorAnim(eng::Ref*) {
    turn_->onSubRandomColorAnim();
}
void GameBoard::onCloseReviveWait(eng::Ref*) {
    // This flag is kept by the level-end part, not by the turn.
    end_->setWaitReviveState(false);
}
void GameBoard::onExistDropFlag(eng::Ref*) {
    turn_->onExistDropFlag();
}
void GameBoard::onChangeBall(eng::Ref* object) {
    // The turn part takes a reference, so a null or an object of another class has to be stopped
    // here.
    if (auto* b = dynamic_cast<BaseBall*>(object)) turn_->onChangeBall(*b);
}
void GameBoard::onFirstClearFinish() {
    turn_->onFirstClearFinish();
}
void GameBoard::onSecondClearFinish() {
    turn_->onSecondClearFinish();
}
void GameBoard::startSwicthBallStates() {
    turn_->startSwicthBallStates();
}
void GameBoard::rotateHelmBalls() {
    turn_->rotateHelmBalls();
}
void GameBoard::switchArrowBalls() {
    turn_->switchArrowBalls();
}
void GameBoard::checkFinishSwicthStates() {
    turn_->checkFinishSwicthStates();
}
void GameBoard::switchRandomColorBalls() {
    turn_->switchRandomColorBalls();
}
void GameBoard::onSwitchRandomColorBallsFinish(float dt) {
    turn_->onSwitchRandomColorBallsFinish(dt);
}
void GameBoard::postNextBall() {
    turn_->postNextBall();
}
int GameBoard::getDropCount() const {
    return turn_->getDropCount();
}
int GameBoard::getRandomColorAnims() const {
    return turn_->getRandomColorAnims();
}
bool GameBoard::isDropBallsFinish() const {
    return turn_->isDropBallsFinish();
}

// --- the scroll --------------------------------------------------------------------------------

void GameBoard::startMoveMap() {
    scroll_->startMoveMap();
}
void GameBoard::updateMapPosition(float dt) {
    scroll_->updateMapPosition(dt);
}
void GameBoard::stopMoveMap() {
    scroll_->stopMoveMap();
}
void GameBoard::updateMapRow() {
    // Drops the result. A caller that must know what came of the request uses scrollToLatestRows()
    // directly.
    scroll_->scrollToLatestRows(false);
}
float GameBoard::getMapY() const {
    return scroll_->getMapY();
}
float GameBoard::getMapTargetY() const {
    return scroll_->getMapTargetY();
}
bool GameBoard::scrollToLatestRows(bool nearIsThere) {
    return scroll_->scrollToLatestRows(nearIsThere);
}
void GameBoard::setMapPosition(float y) {
    scroll_->setMapPosition(y);
}
void GameBoard::setMapScroll(float y, float targetY) {
    scroll_->setMapScroll(y, targetY);
}
void GameBoard::addScrollLayer(eng::Node* layer) {
    scroll_->addScrollLayer(layer);
}

// --- the side controls -------------------------------------------------------------------------

void GameBoard::onUpdateEnergyState(eng::Ref*) {
    refreshEnergyButton();
}
CheckUI* GameBoard::getCheckUI() const {
    return side_->getCheckUI();
}
void GameBoard::showBtnAdd5(bool show) {
    side_->showBtnAdd5(show);
}
void GameBoard::showBtnEnergy(bool show) {
    side_->showBtnEnergy(show);
}
void GameBoard::refreshEnergyButton() {
    side_->refreshEnergyButton();
}
void GameBoard::updateBtnsPostion() {
    side_->updateBtnsPostion();
}
void GameBoard::showAlphaBtns(bool dim) {
    side_->showAlphaBtns(dim);
}
void GameBoard::onWatchAllBallsOn(eng::Ref*) {
    side_->onWatchAllBallsOn();
}
void GameBoard::onWatchAllBallsOff(eng::Ref*) {
    side_->onWatchAllBallsOff();
}
void GameBoard::onWaitUseProp(eng::Ref*) {
    side_->onWaitUseProp();
}
void GameBoard::onCancelUseProp(eng::Ref*) {
    side_->onCancelUseProp();
}
CsbNode* GameBoard::getAdd5Button() const {
    return side_->getAdd5Button();
}
CsbNode* GameBoard::getEnergyButton() const {
    return side_->getEnergyButton();
}
int GameBoard::getAdd5Uses() const {
    return side_->getAdd5Uses();
}
int GameBoard::getEnergyUses() const {
    return side_->getEnergyUses();
}

// --- the nyan goal -----------------------------------------------------------------------------

std::vector<_Pos> GameBoard::getNyanFlyPath() {
    return nyan_->getNyanFlyPath();
}
bool GameBoard::checkAndMoveNyan() {
    return nyan_->checkAndMoveNyan();
}
void GameBoard::startNyanMove(std::function<void()> done) {
    nyan_->startNyanMove(std::move(done));
}
void GameBoard::playNyanMoveAnim() {
    nyan_->playNyanMoveAnim();
}
void GameBoard::playNyanWaitAnim() {
    nyan_->playNyanWaitAnim();
}
void GameBoard::stopNyanWaitAnim(std::function<void()> done) {
    nyan_->stopNyanWaitAnim(std::move(done));
}
void GameBoard::addSqueezeDropBall(BaseBall* ball) {
    nyan_->addSqueezeDropBall(ball);
}
void GameBoard::onWaitSqueezingLightRemoved(float dt) {
    nyan_->onWaitSqueezingLightRemoved(dt);
}
void GameBoard::playNyanWinAnim() {
    nyan_->playNyanWinAnim();
}
CsbNode* GameBoard::getNyanNode() const {
    return nyan_->getNyanNode();
}
CsbNode* GameBoard::getFlySpirit2Node() const {
    return nyan_->getFlySpirit2Node();
}
const std::vector<_Pos>& GameBoard::getNyanPath() const {
    return nyan_->getNyanPath();
}
const eng::Vec2& GameBoard::getNyanStartPos() const {
    return nyan_->getNyanStartPos();
}
bool GameBoard::getNyanWinPlayed() const {
    return nyan_->getNyanWinPlayed();
}

// --- the aim -------------------------------------------------------------------------------------

void GameBoard::updateLaserLineRedian(float angle) {
    aim_->updateLaserLineRedian(angle);
}
bool GameBoard::checkImpact(float angle, float originX) {
    return aim_->checkImpact(angle, originX);
}
float GameBoard::getShooterDistance(float angle, const eng::Vec2& rel, bool) const {
    return aim_->getShooterDistance(angle, rel);
}
std::vector<int> GameBoard::getContactAreaId(float angle, const eng::Vec2& rel, bool) const {
    return aim_->getContactAreaId(angle, rel);
}
TipBall* GameBoard::createTipBall(int row, int col) {
    return aim_->createTipBall(row, col);
}
TipBall* GameBoard::createTipBall(int row, int col, const std::vector<int>& dirs, bool, bool) {
    return aim_->createTipBall(row, col, dirs);
}
void GameBoard::showClearRangeTipBalls() {
    aim_->showClearRangeTipBalls();
}
void GameBoard::showLaserClearRangeTipBalls() {
    aim_->showLaserClearRangeTipBalls();
}
void GameBoard::clearClearRangeTipBalls() {
    aim_->clearClearRangeTipBalls();
}
void GameBoard::resetClearTipInfoMap() {
    aim_->resetClearTipInfoMap();
}
void GameBoard::closeTipBall() {
    aim_->closeTipBall();
}
void GameBoard::showTipBall(_Pos) {
    aim_->closeTipBall();
}
void GameBoard::setClearTipState(const _Pos& pos, bool state) {
    aim_->setClearTipState(pos, state);
}
bool GameBoard::isCrossBalls(_Pos from, _Pos to) const {
    return aim_->isCrossBalls(from, to);
}
void GameBoard::showSlideTipAnim() {
    aim_->showSlideTipAnim();
}
void GameBoard::hideSlideTipAnim() {
    aim_->hideSlideTipAnim();
}
TipBall* GameBoard::popTipBallFromPool() {
    return aim_->popTipBallFromPool();
}
void GameBoard::pushTipBallToPool(TipBall* tip) {
    aim_->pushTipBallToPool(tip);
}
std::vector<_Pos> GameBoard::previewClears() const {
    return aim_->previewClears();
}
std::vector<_Pos> GameBoard::previewDrops(const std::vector<_Pos>& cleared) const {
    return aim_->previewDrops(cleared);
}
eng::Vec2 GameBoard::getShotOrigin() const {
    return aim_->getShotOrigin();
}
float GameBoard::getAimAngle() const {
    return aim_->getAimAngle();
}
float GameBoard::getAimDistance() const {
    return aim_->getAimDistance();
}
bool GameBoard::getAimBounced() const {
    return aim_->getAimBounced();
}
void GameBoard::setAimBounced(bool bounced) {
    aim_->setAimBounced(bounced);
}
float GameBoard::getAimOriginY() const {
    return aim_->getAimOriginY();
}
BaseBall* GameBoard::getContactBall() const {
    return aim_->getContactBall();
}
void GameBoard::setContactBall(BaseBall* ball) {
    aim_->setContactBall(ball);
}
const std::vector<BaseBall*>& GameBoard::getAirBallsOnPath() const {
    return aim_->getAirBallsOnPath();
}
const std::deque<float>& GameBoard::getAirBallDistances() const {
    return aim_->getAirBallDistances();
}
const board::AimResult& GameBoard::getLastAim() const {
    return aim_->getLastAim();
}

// --- the shot ------------------------------------------------------------------------------------

void GameBoard::onRecordAirBalls(eng::Ref*) {
    aim_->setRecordAirBalls(true);
}

void GameBoard::onBeginShooterBall(eng::Ref* object) {
    // An object that is not a ball is ignored. The typed call below takes the same path without
    // this check.
    if (auto* ball = dynamic_cast<BaseBall*>(object)) shot_->beginShooterBall(ball);
}
void GameBoard::beginShooterBall(BaseBall* ball) {
    shot_->beginShooterBall(ball);
}
bool GameBoard::isHeadOverBall(BaseBall* ball) {
    return shot_->isHeadOverBall(ball);
}
void GameBoard::playBallsVibrateAnim(BaseBall* ball) {
    shot_->playBallsVibrateAnim(ball);
}
void GameBoard::clrClearBallInfo(const std::string& name) {
    shot_->clrClearBallInfo(name);
}
void GameBoard::playComboAnim(const eng::Vec2& position) {
    shot_->playComboAnim(position);
}

// --- view steps -----------------------------------------------------------------------------------

void GameBoard::onInitView() {
    BaseView::onInitView();
    auto* utils = UtilsDelegate::getInstance();
    const float h = eng::Director::getInstance()->getWinSize().height - utils->getSafeAreaTopHeight() -
                    utils->getSafeAreaBottomHeight();
    // The board sinks by half of any extra usable height. With 1280 free units y is 350 - 640 -
    // 245 = -535, and with 1480 it is -635.
    setPositionY(350.f - h / 2.f - 245.f);
    // Lets a fade of the board carry over to everything in it.
    setCascadeOpacityEnabled(true);
    setAnchorPoint(eng::Vec2(0.5f, 0.f));

    // Comes first: the balls and their overlay layers hang from this node, and the scroll part is
    // given it before anything is added.
    BallParent = eng::Node::create();
    addChild(BallParent, 1);
    scroll_->reset(BallParent);
    BallNum = LoongNum = 0;

    if (CsbNode* topLine = CsbNode::create("res/game/ui/topLine.csb", true)) {
        topLine->setPositionY(kBallRadius);
        BallParent->addChild(topLine);
    }
    ColorStateRootUI_ = ColorStateRootUI::create();
    RandomStateRootUI_ = RandomStateRootUI::create();
    DefStateRootUI_ = DefStateRootUI::create();
    IceStateRootUI_ = IceStateRootUI::create();
    KnotStateRootUI_ = KnotStateRootUI::create();
    CloudStateRootUI_ = CloudStateRootUI::create();
    // The order sets the depth: colour overlays get 1000000 and lie lowest, clouds get 1000005 and
    // cover the rest. Moving an entry changes what hides what.
    BaseStateRootUI* layers[] = {ColorStateRootUI_, RandomStateRootUI_, DefStateRootUI_,
                                 IceStateRootUI_,   KnotStateRootUI_,   CloudStateRootUI_};
    for (int i = 0; i < 6; ++i) BallParent->addChild(layers[i], 1000000 + i);
    TipBallsRootUI_ = TipBallsRootUI::create();
    BallParent->addChild(TipBallsRootUI_, kTipBallsZ);
    GameAnimUI_ = GameAnimUI::create();
    BallParent->addChild(GameAnimUI_, kGameAnimZ);
    // Other code reaches the effect layer through the hub, so it is registered as soon as it
    // exists.
    GameHub::get()->setGameAnimUI(GameAnimUI_);

    // From here on layers are added to the board itself, so moving the ball layer does not carry
    // them along.
    EffectUI_ = EffectUI::create();
    addChild(EffectUI_, 1000002);
    ScoreUI_ = PlayViews::get()->createScoreUI();
    addChild(ScoreUI_, 1000003);
    side_->build();

    // Only goal type 2 has this figure. The row count passed is the one its starting cell was
    // worked out from.
    if (targetType == 2) nyan_->build(static_cast<int>(MapsVec.size()));
    // The scroll part, the lowest position and the layer's origin all start from the same value,
    // so a change to one has to reach all three.
    scroll_->attach(static_cast<float>(fills.loadStartY));
    lowestMapY = static_cast<float>(fills.loadStartY);
    ballParentOrigin = eng::Vec2(0.f, static_cast<float>(fills.loadStartY));
    // Comes last because the balls are added to the ball layer built above.
    initMapBalls();
}

void GameBoard::onInitListners() {
    BaseView::onInitListners();
    struct Entry {
        const char* name;
        eng::SEL_CallFuncO selector;
    };
    // Names are compared as whole strings, so each must equal the poster's text exactly; the tab
    // at the end of one of them is part of the name. The four booster choices share one handler,
    // and a cancelled and a finished booster share another, since the side controls treat them
    // alike.
    const Entry entries[] = {
        {"update_laser_info", callfuncO_selector(GameBoard::updateLaserInfo)},
        {"draw_to_color_ball", callfuncO_selector(GameBoard::drawToColorBall)},
        {"shooter_shooter_ball", callfuncO_selector(GameBoard::onBeginShooterBall)},
        {"game_change_ball", callfuncO_selector(GameBoard::onChangeBall)},
        {"game_add_wait_sprite_ball", callfuncO_selector(GameBoard::onAddWaitFlySprite)},
        {"game_game_over\t", callfuncO_selector(GameBoard::onGameOver)},
        {"tool_one_key_pass", callfuncO_selector(GameBoard::onOneKeyPass)},
        {"noti_tool_one_key_fail", callfuncO_selector(GameBoard::onOneKeyFail)},
        {"game_record_air_balls", callfuncO_selector(GameBoard::onRecordAirBalls)},
        {"game_add_clear_ball", callfuncO_selector(GameBoard::onAddClearBall)},
        {"game_add_drop_ball", callfuncO_selector(GameBoard::onAddDropBall)},
        {"game_sub_clear_ball", callfuncO_selector(GameBoard::onRemoveClearBall)},
        {"game_sub_drop_ball", callfuncO_selector(GameBoard::onRemoveDropBall)},
        {"game_clear_settle_ball", callfuncO_selector(GameBoard::onSettleShooterBallFinish)},
        {"game_add_random_color_anim", callfuncO_selector(GameBoard::onAddRandomColorAnim)},
        {"game_sub_random_color_anim", callfuncO_selector(GameBoard::onSubRandomColorAnim)},
        {"update_random_color_state", callfuncO_selector(GameBoard::onRandonColorFinish)},
        {"shooter_insert_energy_ball_finish", callfuncO_selector(GameBoard::onInsertEnergyBallFinish)},
        {"game_update_energy_state", callfuncO_selector(GameBoard::onUpdateEnergyState)},
        {"noti_game_watch_all_balls_on", callfuncO_selector(GameBoard::onWatchAllBallsOn)},
        {"noti_game_watch_all_balls_off", callfuncO_selector(GameBoard::onWatchAllBallsOff)},
        {"noti_prop_bomb_sel", callfuncO_selector(GameBoard::onWaitUseProp)},
        {"noti_prop_lighting_sel", callfuncO_selector(GameBoard::onWaitUseProp)},
        {"noti_prop_clear_color_sel", callfuncO_selector(GameBoard::onWaitUseProp)},
        {"noti_prop_laser_sel", callfuncO_selector(GameBoard::onWaitUseProp)},
        {"noti_prop_cancel", callfuncO_selector(GameBoard::onCancelUseProp)},
        {"noti_prop_clear_finish", callfuncO_selector(GameBoard::onCancelUseProp)},
        {"noti_prop_exist_flag", callfuncO_selector(GameBoard::onExistDropFlag)},
        {"noti_game_close_revive_wait", callfuncO_selector(GameBoard::onCloseReviveWait)},
        {"noti_game_add_lightball", callfuncO_selector(GameBoard::onAddLightBall)},
        {"noti_game_skip_win_anim", callfuncO_selector(GameBoard::onSkipWinAnim)},
        {"noti_game_show_fail_dialog", callfuncO_selector(GameBoard::showFailDialog)},
        {"revive_revive_finish", callfuncO_selector(GameBoard::onReviveFinish)},
    };
    for (const auto& e : entries) {
        // Removing first makes a second call harmless. A name bound twice would run its handler
        // twice, and one shot would then be started two times.
        delNotiListner(e.name);
        addNotiListner(e.selector, e.name);
    }
}

void GameBoard::onChangeLanguage(eng::Ref* object) {
    BaseView::onChangeLanguage(object);
}

void GameBoard::onEnterView() {
    BaseView::onEnterView();
    // The manager keeps a bare pointer to the board, so this is paired with the null set in
    // onExitView().
    BallKindMgr::getInstance()->setGameBoard(this);
    // The loading view stays for another 0.1 s, which covers the board's first frames.
    delay_func([]() { GameHub::get()->removeLoadingView(); }, 0.1f, this);
}

void GameBoard::onExitView() {
    BallKindMgr::getInstance()->setGameBoard(nullptr);
    // Leaving mid-slide after a touch must not leave the whole game at double speed.
    removeSpeedListener();
    // The time scale belongs to the scheduler that the whole game shares, so it is put back here
    // whatever the level was doing.
    eng::Director::getInstance()->getScheduler()->setTimeScale(1.f);
    // Clear steps and scrolling would otherwise go on working on a board that has left the screen.
    stopClearBalls();
    scroll_->halt();
    // Cleared only if it is still this board's shooter. When the next board has already registered
    // its own, that one must stay.
    if (PlayViews* views = PlayViews::get(); views->getShooterView() == ShooterView_)
        views->setShooterView(nullptr);
    // Comes last, so the steps above still work on a view that is open.
    BaseView::onExitView();
}

// --- grid ------------------------------------------------------------------------------------------

bool GameBoard::validPos2(int row, int col) const {
    return inGrid(row, col);
}

bool GameBoard::validPos3(int row, int col) const {
    // Checks the column only. A row above the grid counts as wide as its mirror image, so row -1
    // takes the width of row 1, and no upper limit is set on the row. Use validPos2() before
    // touching the grid.
    return col >= 0 && col < rowWidth(std::abs(row));
}

void GameBoard::resetBall(_Pos pos, bool clearStates) {
    // Takes the ball out of the grid. Cells outside rows from 0 up and columns 0 to 10 are passed
    // over, so a caller may hand in a neighbour that lies off the board.
    if (pos.row >= 0 && pos.col >= 0 && pos.col <= 10) setMapBall(pos, nullptr, true);
    // The match part may still have notes on this cell; they must go with the ball, or a new ball
    // here would inherit them.
    match_->forgetCell(pos);
    if (clearStates && pos.row >= 0 && pos.col >= 0) {
        // The overlays are kept per cell, not per ball, so they outlast the ball unless state 0 is
        // set in each layer. A layer can be null, since the setters accept null.
        BaseStateRootUI* layers[] = {ColorStateRootUI_, RandomStateRootUI_, DefStateRootUI_,
                                     IceStateRootUI_,   KnotStateRootUI_,   CloudStateRootUI_};
        for (BaseStateRootUI* l : layers)
            if (l) l->setState(pos.row, pos.col, 0, nullptr);
    }
}

void GameBoard::initMapBalls() {
    SmallGoldAllCnt = 0;
    int last = -1;
    // Big balls are collected and joined to their parts in a second pass, because parts in later
    // rows do not exist yet when the centre is made.
    std::vector<BaseBall*> centres;
    for (size_t i = 0; i < MapsVec.size() && i < static_cast<size_t>(kMaxRows); ++i) {
        const auto& row = MapsVec[i];
        const int r = static_cast<int>(i);
        int count = 0;
        // Entries beyond the width of the row are ignored, so an overlong line in the level data
        // does no harm.
        for (size_t j = 0; j < row.size() && j < static_cast<size_t>(rowWidth(r)); ++j) {
            const int w = row[j];
            if (w == 0) continue;
            BaseBall* ball = BallFactory::createBall(w);
            if (!ball) continue;  // a kind no ball is made of leaves the cell empty
            const int c = static_cast<int>(j);
            ball->setPos(r, c);
            ball->setPosition(cellCentre(r, c));
            // These two kinds cover several cells, and their other cells hold balls of a matching
            // part kind.
            if (isKind(ball, BaseBall::KIND_SLABSTONE) || isKind(ball, BaseBall::KIND_GOLD_BIG))
                centres.push_back(ball);
            BallParent->addChild(ball, ball->getLocalZOrder());
            if (ball->getLoongState()) ++LoongAllNum;
            if (isKind(ball, BaseBall::KIND_GOLD_SMALL)) ++SmallGoldAllCnt;
            setMapBall(_Pos(r, c), ball, false);
            ++count;
        }
        // Remembers the last row that got a ball. Empty rows in between still count, but empty
        // rows at the end do not.
        if (count >= 1) last = r;
    }
    // A map of 12 rows whose last two are empty counts 10 rows, and one with no balls counts 0.
    grid_->setRowCount(last + 1);
    for (BaseBall* centre : centres) {
        std::vector<_Pos> cells;
        int subKind = 0;
        // The class of the centre decides which cells to visit and which kind of part to expect
        // there.
        if (auto* slab = dynamic_cast<SlabstoneBall*>(centre)) {
            cells = slab->getSubPosOffsetVec();
            subKind = BaseBall::KIND_SLABSTONE_SUB;
        } else if (auto* gold = dynamic_cast<GoldBigBall*>(centre)) {
            cells = gold->getSubPosOffsetVec();
            subKind = BaseBall::KIND_GOLD_BIG_SUB;
        }
        // In spite of the getter's name, the entries are used as grid cells and not as offsets.
        // Those off the board are skipped, as a big ball may stand at the edge.
        for (const _Pos& p : cells) {
            if (p.row < 0 || p.col < 0 || !validPos(p)) continue;
            BaseBall* sub = grid_->at(p.row, p.col);
            // A cell holding some other ball is left alone, so an incomplete big ball in the level
            // data joins only the parts it really has.
            if (!isKind(sub, subKind)) continue;
            // Each part learns where its centre is, so it can be traced back to the ball it
            // belongs to. Only one of these two casts can succeed.
            if (auto* s = dynamic_cast<SlabstoneSubBall*>(sub)) s->setCenterPos(centre->getPos());
            if (auto* s = dynamic_cast<GoldBigSubBall*>(sub)) s->setCenterPos(centre->getPos());
        }
    }
    // Links are made once the grid is full; done earlier, a ball would miss the neighbours still
    // to come.
    grid_->linkAllBalls();
}

void GameBoard::updateRetain() {
    // Everything is counted afresh from the grid instead of being adjusted at each clear, so a
    // missed step cannot make the totals drift.
    BallNum = LoongNum = BigGoldNum = SmallGoldNum = 0;
    for (int r = 0; r < grid_->rowCount() && r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            const BaseBall* b = grid_->at(r, c);
            if (!b) continue;
            if (isKind(b, BaseBall::KIND_COLOR)) {
                ++BallNum;
                // Counted only among colour balls, so LoongNum never exceeds BallNum. The two are
                // equal exactly when each colour ball left carries the mark, which isTaskFinish()
                // relies on.
                if (b->getLoongState()) ++LoongNum;
            }
            if (isKind(b, BaseBall::KIND_GOLD_BIG)) ++BigGoldNum;
            if (isKind(b, BaseBall::KIND_GOLD_SMALL)) ++SmallGoldNum;
        }
    // The hub holds a single number for the goal, and the goal type picks it: colour balls left,
    // marked balls left, the figure's row or big gold balls left. In each case 0 means done; for
    // type 2 that is row 0. An unknown type leaves the hub's number as it was.
    switch (targetType) {
        case 0:
            GameHub::get()->updateRetain(BallNum);
            break;
        case 1:
            GameHub::get()->updateRetain(LoongNum);
            break;
        case 2:
            GameHub::get()->updateRetain(NyanPos.row);
            break;
        case 3:
            GameHub::get()->updateRetain(BigGoldNum);
            break;
        default:
            break;
    }
}

bool GameBoard::isTaskFinish() const {
    // Uses the totals of the last updateRetain(), so that has to run first. Goal type 1 has a
    // second way to end: with 4 colour balls left, all 4 of them marked, the level is done
    // although the hub still shows 4.
    return GameHub::get()->getRetainTaskBall() == 0 || (targetType == 1 && BallNum == LoongNum);
}

float GameBoard::getLatestMapPositionY() {
    // A short map is placed as if it filled the usual number of rows: with 12 rows to fill, 5 rows
    // in use still give 12, while 30 give 30. Goal type 2 has a fill count of its own.
    const int k = std::max(targetType == 2 ? fills.fillRowsNyan : fills.fillRows, grid_->trimEmptyRows());
    // Not a pure getter: the result is also stored for later use.
    latestMapY = mapPositionForRows(k);
    return latestMapY;
}

std::vector<int> GameBoard::getAllColorBallValues(bool allRows) const {
    // Indexed by colour, so each colour is reported once and in rising order. A ball of colour 3
    // with second colour 5 and another ball of 3 give 3, 5.
    bool seen[kBallColorCount] = {};
    int start = 0;
    if (!allRows && BallParent) {
        const float top = eng::Director::getInstance()->getWinSize().height + kBallRadius;
        // Skips the rows that lie wholly above the window. Column 0 stands for its row, since only
        // the height matters, and the extra radius keeps a row that still shows its lower edge.
        while (start < grid_->rowCount() && BallParent->convertToWorldSpace(cellCentre(start, 0)).y > top)
            ++start;
    }
    for (int r = start; r < grid_->rowCount() && r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            const BaseBall* b = grid_->at(r, c);
            if (!isKind(b, BaseBall::KIND_COLOR)) continue;
            // The range check guards the table, as a ball can hold a value that is not one of
            // these colours.
            if (b->getBallValue() >= 1 && b->getBallValue() <= 7) seen[b->getBallValue()] = true;
            // The second colour of a two-colour ball counts as present too.
            if (b->getColorState() >= 1 && b->getColorState() <= 7) seen[b->getColorState()] = true;
        }
    std::vector<int> out;
    for (int i = 1; i < kBallColorCount; ++i)
        if (seen[i]) out.push_back(i);
    return out;
}

BaseBall* GameBoard::popBall(BaseBall::KindType type) {
    return grid_->popBall(type, BallParent);
}

BaseBall* GameBoard::popBall(int kind) {
    // The low six bits of a kind are its type and choose the pool: 130 & 63 is 2.
    BaseBall* b = popBall(static_cast<BaseBall::KindType>(kind & 63));
    if (!b) return nullptr;
    // The pool was chosen by type alone, so the full kind, with its higher bits, is set on the
    // ball afterwards.
    b->setKind(kind);
    b->setGameMode(GameData::getInstance()->getGameMode());
    return b;
}

BaseBall* GameBoard::popDropBall(BaseBall::KindType type) {
    // Passes the board where popBall() passes the ball layer, so falling balls are not tied to the
    // layer that scrolls.
    return grid_->popDropBall(type, this);
}

BaseBall* GameBoard::popDropBall(int kind) {
    BaseBall* b = popDropBall(static_cast<BaseBall::KindType>(kind & 63));
    if (!b) return nullptr;
    b->setKind(kind);
    // Follows setKind(), so the life is renewed for the new kind and not for the one the ball had
    // before.
    b->updateLife();
    b->setVisible(true);
    b->setGameMode(GameData::getInstance()->getGameMode());
    return b;
}

void GameBoard::clearAllBalls(_Pos centre) {
    // At least 11 rings are walked, so a map of 5 rows is still crossed from side to side; a map
    // of 30 rows gets 30.
    const int m = grid_->rowCount() < 12 ? 11 : grid_->rowCount();
    for (int radius = 1; radius <= m; ++radius) {
        // Opens as many waves as the current radius, so that wave radius - 1, filled below, exists
        // even when the ring turns out empty. Ring 1 goes to wave 0, and the clear spreads outward
        // ring by ring.
        match_->openPowerWaves(static_cast<size_t>(radius));
        for (const _Pos& p : getRingPosVec(centre, radius)) {
            BaseBall* b = grid_->at(p.row, p.col);
            // Balls with no life left are already on their way out, and taking them again would
            // clear them twice.
            if (!b || b->getLife() <= 0 || b->getInvincible()) continue;
            // The life is set to 0 now, not when the wave runs, so any later search sees the ball
            // as taken.
            b->setLife(0);
            b->setPropHit(true);
            b->setSeckillState(true);
            b->setDieOprate(true);
            match_->addToPowerWave(static_cast<size_t>(radius - 1), b);
        }
    }
}

BaseBall* GameBoard::createBall(int kind, int row, int col, bool) {
    // Returns null for kind 0, for a row above the grid and for a column outside the row. The row
    // has no upper limit here, so a caller working below the map must check that itself.
    if (kind == 0 || row < 0 || !validPos3(row, col)) return nullptr;
    BaseBall* b = BallFactory::createBall(kind);
    if (!b) return nullptr;
    b->setPos(row, col);
    b->setPosition(cellCentre(row, col));
    // The ball knows its cell but is neither in the grid nor under a parent; the caller has to see
    // to both.
    return b;
}

std::vector<BaseBall*> GameBoard::createBallLine(const std::vector<int>& kinds) {
    std::vector<BaseBall*> balls;
    const int n = static_cast<int>(kinds.size());
    for (int i = 0; i < n; ++i) {
        // A kind below 1 leaves a gap. The null is kept in the result, so entry i always belongs
        // to kinds[i] and callers must test each entry.
        BaseBall* b = kinds[i] >= 1 ? BallFactory::createBall(kinds[i]) : nullptr;
        if (b && BallParent) {
            // The line starts n - 1 radii left of the middle and goes on by one column pitch:
            // three balls stand at -2 radii, then one and two pitches further right.
            b->setPosition((1 - n) * kBallRadius + kColPitch * i, 0.f);
            b->setScale(0.1f);
            BallParent->addChild(b);
            // Each ball swells from a tenth of its size to full size in 0.1 s.
            b->runAction(eng::ScaleTo::create(0.1f, 1.f));
        }
        balls.push_back(b);
    }
    return balls;
}

void GameBoard::removeMapLine(int row) {
    grid_->removeLastRow(row, fills.fillRows);
}

void GameBoard::setRollPositionY(float y) {
    scroll_->setRollPositionY(y);
}

bool GameBoard::decidesLevel(int g) const {
    // True when g is 0 or, for goal type 1, when each colour ball left carries the mark. With g =
    // 5 and 5 of 5 balls marked it is true for type 1 and false for type 0. It is the rule of
    // isTaskFinish() with the number given by the caller.
    return !(g != 0 && !(targetType == 1 && BallNum == LoongNum));
}

// --- the match and drop resolution: the calls balls, boosters and the turn make on the board -----

void GameBoard::clearBalls(BaseBall* ball) {
    match_->clearBalls(ball);
}
GameBoard::Waves GameBoard::getWillClearColorBallsVec(BaseBall* ball, int threshold, bool resetChecks) {
    return match_->getWillClearColorBallsVec(ball, threshold, resetChecks);
}
GameBoard::Waves GameBoard::getWillClearPowerBallsVec(BaseBall* ball, bool takeAll) {
    return match_->getWillClearPowerBallsVec(ball, takeAll);
}
std::vector<std::vector<_Pos>> GameBoard::getSameColorBallPosVec(BaseBall* tip, int threshold) {
    return match_->getSameColorBallPosVec(tip, threshold);
}
void GameBoard::onClearBalls(float) {
    // The timer's form of the step: the elapsed time plays no part, and onClearBalls2() runs the
    // same step directly.
    match_->onClearBalls2();
}
void GameBoard::onClearBalls2() {
    match_->onClearBalls2();
}
void GameBoard::startClearBalls() {
    match_->startClearBalls();
}
void GameBoard::stopClearBalls() {
    // Also called when the view closes, so it must be fine to call with no clear running.
    match_->stopClearBalls();
}
void GameBoard::updateDropBalls(const std::vector<BaseBall*>& removed) {
    match_->updateDropBalls(removed);
}
std::vector<BaseBall*> GameBoard::getWillDropOverHeadBalls(const std::vector<BaseBall*>& removed) {
    return match_->getWillDropOverHeadBalls(removed);
}
bool GameBoard::isTied(BaseBall* ball) const {
    return match_->isTied(ball);
}
bool GameBoard::waitClear(BaseBall* ball) const {
    return match_->waitClear(ball);
}
void GameBoard::clearAroundGoldBalls(_Pos cell) {
    match_->clearAroundGoldBalls(cell);
}
void GameBoard::clearAroundCloudStates(_Pos cell) {
    match_->clearAroundCloudStates(cell);
}
bool GameBoard::isClearBallsFinish() const {
    return match_->isClearBallsFinish();
}
void GameBoard::clearBallsVecCheck() {
    match_->clearBallsVecCheck();
}
void GameBoard::clearNotDropBallsState() {
    match_->clearNotDropBallsState();
}
void GameBoard::dealDropPowerBall(BaseBall* ball) {
    match_->dealDropPowerBall(ball);
}
void GameBoard::queueDropBall(BaseBall* ball) {
    match_->queueDropBall(ball);
}

// --- the boosters' clears and the board effects of special balls ----------------------------------

void GameBoard::drawToColorBall(eng::Ref* ball) {
    boosters_->drawToColorBall(ball);
}
void GameBoard::onAddWaitFlySprite(eng::Ref* sprite) {
    boosters_->onAddWaitFlySprite(sprite);
}
void GameBoard::onAddLightBall(eng::Ref* icon) {
    boosters_->onAddLightBall(icon);
}
void GameBoard::clearBallsByPropBomb(BaseBall* ball) {
    boosters_->clearBallsByPropBomb(ball);
}
void GameBoard::clearBallsByPropLighting(BaseBall* ball) {
    boosters_->clearBallsByPropLighting(ball);
}
void GameBoard::clearBallsByPropClearColor(BaseBall* ball) {
    boosters_->clearBallsByPropClearColor(ball);
}
void GameBoard::clearBallsByPropLaser(BaseBall* ball) {
    boosters_->clearBallsByPropLaser(ball);
}
void GameBoard::calculatePropClearBalls(BaseBall* ball) {
    boosters_->calculatePropClearBalls(ball);
}
void GameBoard::addDirectClearBalls(_Pos cell, int dir) {
    boosters_->addDirectClearBalls(cell, dir);
}
void GameBoard::forceColorBalls(const std::vector<_Pos>& cells, int colourId) {
    boosters_->forceColorBalls(cells, colourId);
}
std::vector<_Pos> GameBoard::getLaserPosVec(float angle) const {
    return boosters_->getLaserPosVec(angle);
}
void GameBoard::playFlySpriteAnim() {
    boosters_->playFlySpriteAnim();
}
BaseBall* GameBoard::getSpriteHitBall() {
    return boosters_->getSpriteHitBall();
}
void GameBoard::playSpriteHitAnim(BaseBall* ball) {
    boosters_->playSpriteHitAnim(ball);
}
size_t GameBoard::getWaitingSpriteCount() const {
    return boosters_->getWaitingSpriteCount();
}
void GameBoard::onBigGoldOffset(const eng::Vec2& offset) {
    // Called repeatedly while the big coin moves. The offset is measured from the coin's starting
    // place, so each call replaces the one before and must not be added to it.
    boosters_->onBigGoldOffset(offset);
}
