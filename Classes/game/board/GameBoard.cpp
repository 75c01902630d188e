#include "game/board/GameBoard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "GameMgr.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/Random.h"
#include "engine/ui/Text.h"
#include "feature/dailytasks/DailyTasksMgr.h"
#include "game/balls/ArrowBall.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BlackHoleBall.h"
#include "game/balls/ColorBall.h"
#include "game/balls/GoldBigBall.h"
#include "game/balls/GoldBigSubBall.h"
#include "game/balls/HelmBall.h"
#include "game/balls/SlabstoneBall.h"
#include "game/balls/SlabstoneSubBall.h"
#include "game/board/BallKindMgr.h"
#include "game/board/CloudStateRootUI.h"
#include "game/board/ColorStateRootUI.h"
#include "game/board/DefStateRootUI.h"
#include "game/board/EffectUI.h"
#include "game/board/GameAnimUI.h"
#include "game/board/IceStateRootUI.h"
#include "game/board/KnotStateRootUI.h"
#include "game/board/RandomStateRootUI.h"
#include "game/board/TipBall.h"
#include "game/board/TipBallsRootUI.h"
#include "sdk/AdsDelegate.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/game/PowerSlotView.h"
#include "ui/game/ScoreUI.h"
#include "ui/game/ShooterView.h"
#include "ui/game/TopView.h"
#include "utils/Audio.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"
#include "utils/ShooterBallTo.h"

using namespace board;

bool GameBoard::mapMoving = false;
bool GameBoard::clearStepScheduled = false;
bool GameBoard::dropsPending = false;
int GameBoard::cls_zoder = 20000;

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kBigGoldBlastZ = 100001;
constexpr const char* kClearStepKey = "GameBoard::onClearBalls";
constexpr const char* kMapScrollKey = "GameBoard::updateMapPosition";

eng::NotificationCenter* noti() {
    return eng::NotificationCenter::getInstance();
}
bool isKind(const BaseBall* b, int kind) {
    return b && b->getKindType() == kind;
}
}  // namespace

// The live grid as the aim sees it.
struct GameBoard::LiveGrid : AimGrid {
    const GameBoard& b;
    explicit LiveGrid(const GameBoard& board) : b(board) {}
    int rowCount() const override { return b.rowCount; }
    int kindAt(int row, int col) const override {
        const BaseBall* ball =
            (row >= 0 && row < kMaxRows && col >= 0 && col < kMaxCols) ? b.ballGrid[row][col] : nullptr;
        if (!ball) return 0;
        const int w = ball->getKind();
        return (w & 63) == ball->getKindType()
                   ? w
                   : kindword::withField(w, kindword::kTypeShift, kindword::kTypeBits, ball->getKindType());
    }
};

GameBoard* GameBoard::create() {
    auto* board = new GameBoard();
    if (!board->init()) {
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

GameBoard::GameBoard() {
    setClassName("GameBoard");
    UtilsDelegate::getInstance()->crashlyticsLog("GameBoard");
    GameData* data = GameData::getInstance();
    levelData = data->getLevelData();
    if (levelData) {
        MapsVec = levelData->map;
        targetType = levelData->targetType;
        BallKindMgr::getInstance()->setPreNextKinds(levelData->nexts);
    } else {
        BallKindMgr::getInstance()->setPreNextKinds({});
    }
    // The grid holds 300 rows; a longer map is cut there.
    if (MapsVec.size() > static_cast<size_t>(kMaxRows)) MapsVec.resize(kMaxRows);
    data->setDropAddScoreAnimNum(0);
    clearInterval = kClearInterval;
    gameStartTime = static_cast<long>(std::time(nullptr));
    data->setGameStartTime(gameStartTime);
    mapMoving = clearStepScheduled = dropsPending = false;
    curLevelId = data->getCurLevelId();
    const int n = static_cast<int>(MapsVec.size());
    NyanPos = _Pos(n, 5 - n % 2);
    mPropEnergyUseState = data->getPropEnergyUseState();
    mPropAdd5UseState = data->getPropAdd5UseState();
    auto* utils = UtilsDelegate::getInstance();
    fills = computeFillRows(eng::Director::getInstance()->getWinSize().height, utils->getSafeAreaTopHeight(),
                            utils->getSafeAreaBottomHeight(), targetType == 2);
    data->setCurGameReviveCnt(0);
    data->clearReviveMap();
    clearRecord.assign(static_cast<size_t>(kMaxRows * kMaxCols), 0);
}

GameBoard::~GameBoard() {
    UtilsDelegate::getInstance()->crashlyticsLog("~GameBoard");
    for (auto& pool : ballPool)
        for (BaseBall* b : pool) b->release();
    for (auto& pool : dropPool)
        for (BaseBall* b : pool) b->release();
    for (BaseBall* b : dropQueue) b->release();
}

PowerSlotView* GameBoard::getPowerSlotView() const {
    return PowerSlotView_.get();
}
void GameBoard::setPowerSlotView(PowerSlotView* slot) {
    PowerSlotView_ = slot;
}
ShooterView* GameBoard::getShooterView() const {
    return ShooterView_.get();
}
void GameBoard::setShooterView(ShooterView* shooter) {
    ShooterView_ = shooter;
}

// --- view steps -----------------------------------------------------------------------------------

void GameBoard::onInitView() {
    BaseView::onInitView();
    auto* utils = UtilsDelegate::getInstance();
    const float h = eng::Director::getInstance()->getWinSize().height - utils->getSafeAreaTopHeight() -
                    utils->getSafeAreaBottomHeight();
    setPositionY(350.f - h / 2.f - 245.f);
    setCascadeOpacityEnabled(true);
    setAnchorPoint(eng::Vec2(0.5f, 0.f));

    BallParent = eng::Node::create();
    addChild(BallParent, 1);
    scrollLayers = {BallParent};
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
    BaseStateRootUI* layers[] = {ColorStateRootUI_, RandomStateRootUI_, DefStateRootUI_,
                                 IceStateRootUI_,   KnotStateRootUI_,   CloudStateRootUI_};
    for (int i = 0; i < 6; ++i) BallParent->addChild(layers[i], 1000000 + i);
    TipBallsRootUI_ = TipBallsRootUI::create();
    BallParent->addChild(TipBallsRootUI_, kTipBallsZ);
    GameAnimUI_ = GameAnimUI::create();
    BallParent->addChild(GameAnimUI_, kGameAnimZ);
    GameMgr::getInstance()->setGameAnimUI(GameAnimUI_);

    EffectUI_ = EffectUI::create();
    addChild(EffectUI_, 1000002);
    ScoreUI_ = ScoreUI::create();
    addChild(ScoreUI_, 1000003);

    for (eng::Node* layer : scrollLayers) layer->setPositionY(static_cast<float>(fills.loadStartY));
    ballParentOrigin = eng::Vec2(0.f, static_cast<float>(fills.loadStartY));
    mapY = mapTargetY = static_cast<float>(fills.loadStartY);
    initMapBalls();
}

void GameBoard::onInitListners() {
    BaseView::onInitListners();
    struct Entry {
        const char* name;
        eng::SEL_CallFuncO selector;
    };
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
    };
    for (const auto& e : entries) {
        delNotiListner(e.name);
        addNotiListner(e.selector, e.name);
    }
}

void GameBoard::onChangeLanguage(eng::Ref* object) {
    BaseView::onChangeLanguage(object);
}

void GameBoard::onEnterView() {
    BaseView::onEnterView();
    BallKindMgr::getInstance()->setGameBoard(this);
    delay_func([]() { GameMgr::getInstance()->removeLoadingView(); }, 0.1f, this);
    // The level opens once the board is in place: the goal banner, then the shooter.
    delay_func([this]() { playTargetTypeAnim(); }, 0.6f, this);
}

void GameBoard::onExitView() {
    BallKindMgr::getInstance()->setGameBoard(nullptr);
    AdsDelegate* ads = AdsDelegate::getInstance();
    ads->addInterstitialAdsClosedListener({});
    ads->addRewardAdsClosedListener({});
    ads->rewardAdsShowedListener = nullptr;
    stopClearBalls();
    if (mapMoving) {
        unschedule(kMapScrollKey);
        mapMoving = false;
    }
    if (GameMgr::getInstance()->getShooterView() == ShooterView_)
        GameMgr::getInstance()->setShooterView(nullptr);
    BaseView::onExitView();
}

// --- grid ------------------------------------------------------------------------------------------

bool GameBoard::validPos(int row, int col) const {
    return row >= 0 && row < rowCount && row < kMaxRows && col >= 0 && col < rowWidth(row);
}

bool GameBoard::validPos2(int row, int col) const {
    return inGrid(row, col);
}

bool GameBoard::validPos3(int row, int col) const {
    return col >= 0 && col < rowWidth(std::abs(row));
}

bool GameBoard::existBall(_Pos p) const {
    return p.row >= 0 && p.col >= 0 && p.col <= 10 && p.row < rowCount && p.row < kMaxRows &&
           ballGrid[p.row][p.col] != nullptr;
}

BaseBall* GameBoard::getBall(_Pos p) const {
    return existBall(p) ? ballGrid[p.row][p.col] : nullptr;
}

void GameBoard::setMapBall(const _Pos& pos, BaseBall* ball, bool bind) {
    if (pos.row < 0 || pos.row >= kMaxRows || pos.col < 0 || pos.col >= kMaxCols) {
        eng::log("GameBoard::setMapBall: cell (%d, %d) is outside the grid", pos.row, pos.col);
        return;
    }
    BaseBall* old = ballGrid[pos.row][pos.col];
    if (old && old != ball) old->clearCircumBalls();
    ballGrid[pos.row][pos.col] = ball;
    if (bind) bindCircumBalls(ball);
}

void GameBoard::bindCircumBalls(BaseBall* ball) {
    if (!ball) return;
    const _Pos p = ball->getPos();
    for (int d = 0; d < kCircumCount; ++d) {
        const _Pos n = neighbourCell(p, d);
        if (!validPos(n)) continue;
        BaseBall* other = ballGrid[n.row][n.col];
        ball->setCircumBall(d, other);
        if (other) other->setCircumBall((d + 3) % kCircumCount, ball);
    }
}

void GameBoard::resetBall(_Pos pos, bool clearStates) {
    if (pos.row >= 0 && pos.col >= 0 && pos.col <= 10) setMapBall(pos, nullptr, true);
    for (Waves* q : {&colorWaves, &powerWaves})
        for (Wave& w : *q)
            for (BaseBall*& b : w)
                if (b && b->getPos() == pos) b = nullptr;
    if (clearStates && pos.row >= 0 && pos.col >= 0) {
        BaseStateRootUI* layers[] = {ColorStateRootUI_, RandomStateRootUI_, DefStateRootUI_,
                                     IceStateRootUI_,   KnotStateRootUI_,   CloudStateRootUI_};
        for (BaseStateRootUI* l : layers)
            if (l) l->setState(pos.row, pos.col, 0, nullptr);
    }
}

std::vector<_Pos> GameBoard::getRingPosVec(_Pos centre, int radius) const {
    std::vector<_Pos> cells;
    for (const _Pos& p : ringCells(centre, radius))
        if (validPos(p)) cells.push_back(p);
    return cells;
}

std::vector<BaseBall*> GameBoard::getRoundBalls(BaseBall* ball, int radius) const {
    std::vector<BaseBall*> balls;
    if (!ball) return balls;
    for (const _Pos& p : getRingPosVec(ball->getPos(), radius))
        if (BaseBall* b = ballGrid[p.row][p.col]) balls.push_back(b);
    return balls;
}

void GameBoard::initMapBalls() {
    SmallGoldAllCnt = 0;
    int last = -1;
    std::vector<BaseBall*> centres;
    for (size_t i = 0; i < MapsVec.size() && i < static_cast<size_t>(kMaxRows); ++i) {
        const auto& row = MapsVec[i];
        const int r = static_cast<int>(i);
        int count = 0;
        for (size_t j = 0; j < row.size() && j < static_cast<size_t>(rowWidth(r)); ++j) {
            const int w = row[j];
            if (w == 0) continue;
            BaseBall* ball = BallFactory::createBall(w);
            if (!ball) continue;  // a kind no ball is made of leaves the cell empty
            const int c = static_cast<int>(j);
            ball->setPos(r, c);
            ball->setPosition(cellCentre(r, c));
            if (isKind(ball, BaseBall::KIND_SLABSTONE) || isKind(ball, BaseBall::KIND_GOLD_BIG))
                centres.push_back(ball);
            BallParent->addChild(ball, ball->getLocalZOrder());
            if (ball->getLoongState()) ++LoongAllNum;
            if (isKind(ball, BaseBall::KIND_GOLD_SMALL)) ++SmallGoldAllCnt;
            setMapBall(_Pos(r, c), ball, false);
            ++count;
        }
        if (count >= 1) last = r;
    }
    rowCount = last + 1;
    for (BaseBall* centre : centres) {
        std::vector<_Pos> cells;
        int subKind = 0;
        if (auto* slab = dynamic_cast<SlabstoneBall*>(centre)) {
            cells = slab->getSubPosOffsetVec();
            subKind = BaseBall::KIND_SLABSTONE_SUB;
        } else if (auto* gold = dynamic_cast<GoldBigBall*>(centre)) {
            cells = gold->getSubPosOffsetVec();
            subKind = BaseBall::KIND_GOLD_BIG_SUB;
        }
        for (const _Pos& p : cells) {
            if (p.row < 0 || p.col < 0 || !validPos(p)) continue;
            BaseBall* sub = ballGrid[p.row][p.col];
            if (!isKind(sub, subKind)) continue;
            if (auto* s = dynamic_cast<SlabstoneSubBall*>(sub)) s->setCenterPos(centre->getPos());
            if (auto* s = dynamic_cast<GoldBigSubBall*>(sub)) s->setCenterPos(centre->getPos());
        }
    }
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < kMaxCols; ++c) bindCircumBalls(ballGrid[r][c]);
}

void GameBoard::updateRetain() {
    BallNum = LoongNum = BigGoldNum = SmallGoldNum = 0;
    for (int r = 0; r < rowCount && r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            const BaseBall* b = ballGrid[r][c];
            if (!b) continue;
            if (isKind(b, BaseBall::KIND_COLOR)) {
                ++BallNum;
                if (b->getLoongState()) ++LoongNum;
            }
            if (isKind(b, BaseBall::KIND_GOLD_BIG)) ++BigGoldNum;
            if (isKind(b, BaseBall::KIND_GOLD_SMALL)) ++SmallGoldNum;
        }
    switch (targetType) {
        case 0:
            GameMgr::getInstance()->updateRetain(BallNum);
            break;
        case 1:
            GameMgr::getInstance()->updateRetain(LoongNum);
            break;
        case 2:
            GameMgr::getInstance()->updateRetain(NyanPos.row);
            break;
        case 3:
            GameMgr::getInstance()->updateRetain(BigGoldNum);
            break;
        default:
            break;
    }
}

bool GameBoard::isTaskFinish() const {
    return GameMgr::getInstance()->getRetainTaskBall() == 0 || (targetType == 1 && BallNum == LoongNum);
}

float GameBoard::getLatestMapPositionY() {
    auto rowEmpty = [this](int r) {
        for (int c = 0; c < kMaxCols; ++c)
            if (ballGrid[r][c]) return false;
        return true;
    };
    while (rowCount > 0 && rowEmpty(rowCount - 1)) --rowCount;
    const int k = std::max(targetType == 2 ? fills.fillRowsNyan : fills.fillRows, rowCount);
    latestMapY = mapPositionForRows(k);
    return latestMapY;
}

std::vector<int> GameBoard::getAllColorBallValues(bool allRows) const {
    bool seen[kBallColorCount] = {};
    int start = 0;
    if (!allRows && BallParent) {
        const float top = eng::Director::getInstance()->getWinSize().height + kBallRadius;
        while (start < rowCount && BallParent->convertToWorldSpace(cellCentre(start, 0)).y > top) ++start;
    }
    for (int r = start; r < rowCount && r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            const BaseBall* b = ballGrid[r][c];
            if (!isKind(b, BaseBall::KIND_COLOR)) continue;
            if (b->getBallValue() >= 1 && b->getBallValue() <= 7) seen[b->getBallValue()] = true;
            if (b->getColorState() >= 1 && b->getColorState() <= 7) seen[b->getColorState()] = true;
        }
    std::vector<int> out;
    for (int i = 1; i < kBallColorCount; ++i)
        if (seen[i]) out.push_back(i);
    return out;
}

// The last pooled ball of the kind, or a new one added to `parent`; null for kinds the pools do
// not keep.
BaseBall* GameBoard::takeFromPool(std::vector<BaseBall*> (&pools)[kPooledKinds], BaseBall::KindType type,
                                  eng::Node* parent) {
    if (type < 0 || type >= kPooledKinds) return nullptr;
    auto& pool = pools[type];
    if (!pool.empty()) {
        BaseBall* b = pool.back();
        pool.pop_back();
        b->autorelease();  // the pool's hold passes to the caller, as a new ball's would
        return b;
    }
    BaseBall* b = BallFactory::createBall(type);
    if (b && parent) parent->addChild(b);
    return b;
}

void GameBoard::pushBall(BaseBall* ball) {
    if (!ball || ball->getKindType() >= kPooledKinds) return;
    ball->setRecycleState(true);
    ball->retain();
    ballPool[ball->getKindType()].push_back(ball);
}

BaseBall* GameBoard::popBall(BaseBall::KindType type) {
    return takeFromPool(ballPool, type, BallParent);
}

BaseBall* GameBoard::popBall(int kind) {
    BaseBall* b = popBall(static_cast<BaseBall::KindType>(kind & 63));
    if (!b) return nullptr;
    b->setKind(kind);
    b->setGameMode(GameData::getInstance()->getGameMode());
    return b;
}

void GameBoard::pushDropBall(BaseBall* ball) {
    if (!ball || ball->getKindType() >= kPooledKinds) return;
    ball->setVisible(false);
    ball->retain();
    dropPool[ball->getKindType()].push_back(ball);
}

BaseBall* GameBoard::popDropBall(BaseBall::KindType type) {
    return takeFromPool(dropPool, type, this);
}

BaseBall* GameBoard::popDropBall(int kind) {
    BaseBall* b = popDropBall(static_cast<BaseBall::KindType>(kind & 63));
    if (!b) return nullptr;
    b->setKind(kind);
    b->updateLife();
    b->setVisible(true);
    b->setGameMode(GameData::getInstance()->getGameMode());
    return b;
}

void GameBoard::clearAllBalls(_Pos centre) {
    const int m = rowCount < 12 ? 11 : rowCount;
    for (int radius = 1; radius <= m; ++radius) {
        while (static_cast<int>(powerWaves.size()) < radius) powerWaves.emplace_back();
        for (const _Pos& p : getRingPosVec(centre, radius)) {
            BaseBall* b = ballGrid[p.row][p.col];
            if (!b || b->getLife() <= 0 || b->getInvincible()) continue;
            b->setLife(0);
            b->setPropHit(true);
            b->setSeckillState(true);
            b->setDieOprate(true);
            powerWaves[radius - 1].push_back(b);
        }
    }
}

BaseBall* GameBoard::createBall(int kind, int row, int col, bool) {
    if (kind == 0 || row < 0 || !validPos3(row, col)) return nullptr;
    BaseBall* b = BallFactory::createBall(kind);
    if (!b) return nullptr;
    b->setPos(row, col);
    b->setPosition(cellCentre(row, col));
    return b;
}

std::vector<BaseBall*> GameBoard::createBallLine(const std::vector<int>& kinds) {
    std::vector<BaseBall*> balls;
    const int n = static_cast<int>(kinds.size());
    for (int i = 0; i < n; ++i) {
        BaseBall* b = kinds[i] >= 1 ? BallFactory::createBall(kinds[i]) : nullptr;
        if (b && BallParent) {
            b->setPosition((1 - n) * kBallRadius + kColPitch * i, 0.f);
            b->setScale(0.1f);
            BallParent->addChild(b);
            b->runAction(eng::ScaleTo::create(0.1f, 1.f));
        }
        balls.push_back(b);
    }
    return balls;
}

void GameBoard::removeMapLine(int row) {
    if (row != rowCount - 1 || row < 0 || row >= kMaxRows || rowCount <= fills.fillRows) return;
    for (int c = 0; c < kMaxCols; ++c)
        if (ballGrid[row][c]) return;
    --rowCount;
}

void GameBoard::setRollPositionY(float y) {
    for (eng::Node* l : scrollLayers) l->setPositionY(y);
}

// --- aim -------------------------------------------------------------------------------------------

eng::Vec2 GameBoard::getShotOrigin() const {
    BaseBall* ball = ShooterView_ ? ShooterView_->getWaitShootingBall() : nullptr;
    if (!ball || !BallParent) return eng::Vec2(0.f, kShooterY - mapY);
    const eng::Vec2 world =
        ball->getParent() ? ball->getParent()->convertToWorldSpace(ball->getPosition()) : ball->getPosition();
    return BallParent->convertToNodeSpace(world);
}

void GameBoard::updateLaserLineRedian(float angle) {
    aimAngle = angle;
    airBallsOnPath.clear();
    airBallDistances.clear();
    if (TipBall_) TipBall_->setVisible(false);
    ExistTipBall = false;
    lastAim = AimResult();
    if (!angleAimable(angle)) return;
    BaseBall* ball = ShooterView_ ? ShooterView_->getWaitShootingBall() : nullptr;
    aimBall = ball;
    if (!ball || !BallParent) return;
    const eng::Vec2 origin = getShotOrigin();
    aimOriginY = origin.y;
    if (ball->getKindType() == BaseBall::KIND_PROP_BOMB) {
        // The bomb goes where the finger points, 130 beyond the touch along the aim.
        const eng::Vec2 dir(std::cos(angle), std::sin(angle));
        eng::Vec2 p = ShooterView_->getTouchWp() + dir * 130.f;
        const float t = std::tan(angle);
        auto slideToY = [&](float y) {
            if (std::fabs(t) >= 0.001f) p.x += (y - p.y) / t;
            p.y = y;
        };
        const float winTop = eng::Director::getInstance()->getWinSize().height - kBallRadius;
        if (p.y > winTop) slideToY(winTop);
        p = BallParent->convertToNodeSpace(p);
        if (p.y > 0.f) slideToY(0.f);
        if (p.x > 324.f || p.x < -324.f) {
            const float x = p.x > 0.f ? 324.f : -324.f;
            p.y += (x - p.x) * t;
            p.x = x;
        }
        const _Pos cell = cellAtPoint(p);
        if (cell.row >= 0) {
            placeLandingTip(cell);
            aimDistance = (cellCentre(cell.row, cell.col) - origin).length() - kBallRadius;
            GameMgr::getInstance()->updateLaserLineLength(aimDistance);
            showClearRangeTipBalls();
            if (ExistTipBall) return;
        }
        GameMgr::getInstance()->updateLaserLineLength((p - origin).length() - kBallRadius);
        ShooterView_->setNotShooter(true);
        return;
    }
    contactBall = nullptr;
    const bool found = checkImpact(angle, 0.f);
    if (!found) clearClearRangeTipBalls();
    if (ball->getKindType() == BaseBall::KIND_PROP_LASER) GameMgr::getInstance()->updateLaserLineLength(-1.f);
}

bool GameBoard::checkImpact(float angle, float originX) {
    eng::log("GameBoard::checkImpact(%.2f, %.2f)", angle, originX);
    BaseBall* ball = ShooterView_ ? ShooterView_->getWaitShootingBall() : nullptr;
    if (!ball) return false;
    LiveGrid grid(*this);
    AimInput in;
    in.angle = angle;
    in.shotKind = ball->getKindType();
    in.origin = eng::Vec2(originX, aimOriginY);
    in.recordAir = recordAirBalls;
    in.windowTopY =
        BallParent->convertToNodeSpace(eng::Vec2(0.f, eng::Director::getInstance()->getWinSize().height)).y;
    const AimResult r = predictAim(grid, in);
    applyAim(r);
    return r.landed;
}

void GameBoard::applyAim(const AimResult& r) {
    lastAim = r;
    for (const auto& [cell, d] : r.air) {
        BaseBall* air = getBall(cell);
        if (!air) continue;
        airBallsOnPath.push_back(air);
        airBallDistances.push_back(d);
    }
    aimBounced = r.bounced;
    if (r.lengthSent) {
        aimDistance = r.distance;
        GameMgr::getInstance()->updateLaserLineLength(r.distance);
    }
    contactBall = getBall(r.contact);
    if (!r.landed) {
        if (r.lengthSent && r.distance < 0.f) clearClearRangeTipBalls();
        return;
    }
    placeLandingTip(r.landing);
    if (TipBall_ && !r.tipShown) TipBall_->setVisible(false);
    if (r.laserPreview)
        showLaserClearRangeTipBalls();
    else
        showClearRangeTipBalls();
}

std::vector<_Pos> GameBoard::previewClears() const {
    if (!lastAim.landed || !aimBall || aimBall->getKindType() != BaseBall::KIND_COLOR) return {};
    LiveGrid grid(*this);
    return sameColourGroup(grid, lastAim.landing, aimBall->getBallValue(), 3);
}

std::vector<_Pos> GameBoard::previewDrops(const std::vector<_Pos>& cleared) const {
    if (cleared.empty()) return {};
    LiveGrid grid(*this);
    return looseCells(grid, cleared);
}

float GameBoard::getShooterDistance(float angle, const eng::Vec2& rel, bool) const {
    return shooterDistance(angle, rel);
}

std::vector<int> GameBoard::getContactAreaId(float angle, const eng::Vec2& rel, bool) const {
    return contactAreaId(angle, rel);
}

TipBall* GameBoard::createTipBall(int row, int col) {
    BaseBall* shot = ShooterView_ ? ShooterView_->getWaitShootingBall() : nullptr;
    if (!shot || !BallParent) return nullptr;
    if (!TipBall_) {
        TipBall_ = TipBall::create(0);
        if (!TipBall_) return nullptr;
        BallParent->addChild(TipBall_);
    }
    TipBall_->setKindType(shot->getKindType());
    TipBall_->setBallValue(shot->getBallValue());
    TipBall_->setPos(row, col);
    TipBall_->setPosition(cellCentre(row, col));
    TipBall_->setVisible(TipBallVisible);
    ExistTipBall = true;
    return TipBall_;
}

TipBall* GameBoard::createTipBall(int row, int col, const std::vector<int>& dirs, bool, bool) {
    LiveGrid grid(*this);
    const _Pos cell = landingFromDirections(grid, row, col, dirs);
    if (cell.row < 0) {
        ExistTipBall = false;
        return nullptr;
    }
    return createTipBall(cell.row, cell.col);
}

void GameBoard::placeLandingTip(_Pos cell) {
    createTipBall(cell.row, cell.col);
}

void GameBoard::setTipBallVisible(bool visible) {
    if (visible == TipBallVisible) return;
    TipBallVisible = visible;
    if (TipBall_ && ExistTipBall) TipBall_->setVisible(visible);
}

void GameBoard::setClearTipState(const _Pos& pos, bool state) {
    if (pos.row < 0 || pos.row >= kMaxRows || pos.col < 0 || pos.col > 10) {
        eng::log("GameBoard::setClearTipState Error pos[%d][%d]", pos.row, pos.col);
        return;
    }
    clearTipMarks[pos.row][pos.col] = state ? 1 : 0;
}

void GameBoard::markAndShowPreview(int tipType, bool rangeFrameAtLanding) {
    const _Pos landing = TipBall_ ? TipBall_->getPos() : _Pos();
    const int last = std::min(rowCount + 1, kMaxRows - 1);
    for (int r = 0; r <= last; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            if (clearTipMarks[r][c]) {
                TipBallsRootUI_->setTipType(r, c, tipType, rangeFrameAtLanding && landing == _Pos(r, c));
                clearTipMarks[r][c] = 0;
            } else {
                TipBallsRootUI_->setTipType(r, c, -1, false);
            }
        }
}

void GameBoard::showClearRangeTipBalls() {
    if (!TipBall_ || !TipBallsRootUI_) return;
    const int kind = TipBall_->getKindType();
    const bool shown = ExistTipBall && TipBall_->isVisible();
    const _Pos at = TipBall_->getPos();
    int tipType = -1;
    bool frame = false;
    switch (kind) {
        case BaseBall::KIND_COLOR:
            if (!shown) break;
            tipType = 1;
            {
                const auto waves = getSameColorBallPosVec(TipBall_, 3);
                for (size_t i = 1; i < waves.size(); ++i)
                    for (const _Pos& p : waves[i]) {
                        BaseBall* b = getBall(p);
                        if (!b || b->getCloudState() == 0) setClearTipState(p, true);
                    }
            }
            break;
        case BaseBall::KIND_ENERGY:
            if (!shown) break;
            tipType = 2;
            setClearTipState(at, true);
            for (int radius = 1; radius <= 2; ++radius)
                for (const _Pos& p : ringCells(at, radius))
                    if (inGrid(p)) setClearTipState(p, true);
            break;
        case BaseBall::KIND_PROP_BOMB: {
            if (!shown) break;
            bool any = false;
            for (const _Pos& p : getRingPosVec(at, 1)) any = any || ballGrid[p.row][p.col];
            if (!any) {
                TipBall_->setVisible(false);
                ExistTipBall = false;
                break;
            }
            tipType = 3;
            frame = true;
            setClearTipState(at, true);
            for (const _Pos& p : getRingPosVec(at, 1)) setClearTipState(p, true);
            break;
        }
        case BaseBall::KIND_PROP_LIGHTNING:
            tipType = 4;
            for (int c = 0; c < rowWidth(at.row); ++c) setClearTipState(_Pos(at.row, c), true);
            break;
        case BaseBall::KIND_PROP_CLEAR_COLOR: {
            BaseBall* touched = getBall(at);
            if (!isKind(touched, BaseBall::KIND_COLOR) || touched->getDefState() == 1) break;
            tipType = 4;
            const int v = touched->getBallValue();
            for (int r = 0; r < rowCount; ++r)
                for (int c = 0; c < kMaxCols; ++c) {
                    BaseBall* b = ballGrid[r][c];
                    if (isKind(b, BaseBall::KIND_COLOR) && b->getDefState() != 1 &&
                        (b->getBallValue() == v || b->getColorState() == v))
                        setClearTipState(_Pos(r, c), true);
                }
            break;
        }
        default:
            break;
    }
    markAndShowPreview(tipType, frame);
}

void GameBoard::showLaserClearRangeTipBalls() {
    if (!TipBallsRootUI_) return;
    std::memset(clearTipMarks, 0, sizeof clearTipMarks);
    const float t = std::tan(aimAngle);
    const float s = std::sin(aimAngle);
    const float r = std::fabs(kBallRadius / s);
    const float top =
        BallParent->convertToNodeSpace(eng::Vec2(0.f, eng::Director::getInstance()->getWinSize().height)).y;
    for (int row = rowCount - 1; row >= 0; --row) {
        const float yt = cellY(row);
        const float x = (yt - aimOriginY) / t;
        if (yt - kBallRadius > top) break;
        if (x < -357.5f || x > 357.5f) continue;
        const float m = (row & 1) ? 0.f : -kBallRadius;
        const float right = x + kHalfWallSpan + (r - kBallRadius) + 5.f / s - m;
        if (right < 0.f) continue;
        const int last = std::min(rowWidth(row) - 1, static_cast<int>(std::floor(right / kColPitch)));
        const int first =
            std::max(0, static_cast<int>((x + kHalfWallSpan - (r - kBallRadius) - m - 5.f / s) / kColPitch));
        for (int c = first; c <= last; ++c)
            if (ballGrid[row][c]) setClearTipState(_Pos(row, c), true);
    }
    markAndShowPreview(3, false);
}

void GameBoard::clearClearRangeTipBalls() {
    std::memset(clearTipMarks, 0, sizeof clearTipMarks);
    if (TipBallsRootUI_) TipBallsRootUI_->clearAll();
}

void GameBoard::resetClearTipInfoMap() {
    if (TipBall_) TipBall_->setVisible(false);
    ExistTipBall = false;
    clearClearRangeTipBalls();
}

void GameBoard::closeTipBall() {
    if (TipBall_) TipBall_->setVisible(false);
    ExistTipBall = false;
}

void GameBoard::showTipBall(_Pos) {
    closeTipBall();
}

bool GameBoard::isCrossBalls(_Pos from, _Pos to) const {
    const eng::Vec2 f = cellCentre(from.row, from.col);
    const eng::Vec2 t = cellCentre(to.row, to.col);
    const float ft = (t - f).length();
    const float dir = std::atan2(t.y - f.y, t.x - f.x);
    const float h = std::fabs(kBallRadius / std::sin(dir)) - kBallRadius;
    const int r0 = std::min(from.row, to.row), r1 = std::max(from.row, to.row);
    for (int r = r0; r <= r1; ++r) {
        if (r >= rowCount || r < 0) continue;
        const float yr = cellY(r);
        const float xr = (t.y == f.y) ? f.x : f.x + (yr - f.y) * (t.x - f.x) / (t.y - f.y);
        const float u = (r & 1) ? 0.5f : 0.f;
        const int lo = std::max(
            0, std::min(static_cast<int>(u + (325.f + xr - h) / 65.f), std::min(from.col, to.col) - 1));
        const int vv = static_cast<int>(u + (325.f + xr + h) / 65.f);
        const int hi =
            std::min(rowWidth(r) - 1, vv > std::max(from.col, to.col) ? vv : std::max(from.col, to.col) + 1);
        for (int c = lo; c <= hi; ++c) {
            if (!ballGrid[r][c] || _Pos(r, c) == from || _Pos(r, c) == to) continue;
            const eng::Vec2 b = cellCentre(r, c);
            const float a = (b - f).length(), bb = (b - t).length();
            const float sp = (a + bb + ft) / 2.f;
            const float area = std::sqrt(sp * (sp - a) * (sp - bb) * (sp - ft));
            const float dist = 2.f * area / ft;
            if (!(dist >= 37.5f)) return true;  // a NaN distance counts as blocked
        }
    }
    return false;
}

void GameBoard::showSlideTipAnim() {
    if (slideTip) return;
    slideTip = CsbNode::create("res/game/ui/CheckTeach.csb", true);
    if (!slideTip) return;
    slideTip->play(0, true);
    slideTip->setPositionY(445.f);
    if (auto* tip = dynamic_cast<eng::ui::Text*>(slideTip->getSubNode("root/tip")))
        tip->setString(getLocalString("observe_mode"));
    // A touch on the hint takes it away, and goes no further.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
        delay_func([this]() { hideSlideTipAnim(); }, 0.f, this);
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               slideTip);
    addChild(slideTip, 2147483647);
}

void GameBoard::hideSlideTipAnim() {
    if (!slideTip) return;
    slideTip->removeFromParent();
    slideTip = nullptr;
}

TipBall* GameBoard::popTipBallFromPool() {
    TipBall* tip = nullptr;
    if (!tipPool.empty()) {
        tip = tipPool.back();
        tipPool.pop_back();
    } else {
        tip = TipBall::create(0);
        if (!tip) return nullptr;
        BallParent->addChild(tip);
    }
    tip->setName("");
    tip->setVisible(true);
    return tip;
}

void GameBoard::pushTipBallToPool(TipBall* tip) {
    if (!tip) return;
    tip->setVisible(false);
    tip->showRangeFrame(false);
    tipPool.push_back(tip);
}

// --- shot ------------------------------------------------------------------------------------------

void GameBoard::onBeginShooterBall(eng::Ref* object) {
    if (auto* ball = dynamic_cast<BaseBall*>(object)) beginShooterBall(ball);
}

void GameBoard::beginShooterBall(BaseBall* ball) {
    cls_zoder = 20000;
    clearedThisShot = 0;
    comboCounted = false;
    ClearBallInfo.clear();
    clearClearRangeTipBalls();
    contactBall = nullptr;
    GameData* data = GameData::getInstance();

    if (ball->getKindType() == BaseBall::KIND_PROP_LASER) {
        if (!changeParentNode(ball, BallParent, kShotZ)) {
            ball->removeFromParent();
            postNextBall();
            return;
        }
        const float r = aimAngle / -kPi * 180.f + 90.f;
        ball->setBallRotate(r);
        if (GameAnimUI_) GameAnimUI_->setClearRotation(r);
        clearBallsByPropLaser(ball);
        return;
    }
    // A shot the board cannot take still ends its turn, so the shooter is never left waiting.
    if (!TipBall_ || !ExistTipBall || !changeParentNode(ball, BallParent, kShotZ)) {
        eng::log("GameBoard: a shot without a landing cell was handed back");
        if (ball->getParent()) ball->removeFromParent();
        postNextBall();
        return;
    }
    turnActive = true;
    data->setAlreadyRandom(false);
    setAlreadySwicthBallState(false);
    if (aimBounced) {
        aimBounced = false;
        DailyTasksMgr::getInstance()->addOneRecord(DailyTasksMgr::getInstance()->getDailyBounceCnt());
    }
    noti()->postNotification("game_update_balls_life");
    noti()->postNotification("game_add_clear_ball");
    noti()->postNotification("forbid_oprate_begin");

    shotAirBalls.assign(airBallsOnPath.begin(), airBallsOnPath.end());
    shotAirDistances = airBallDistances;
    TipBall_->setVisible(false);
    landingPosition = TipBall_->getPosition();
    const _Pos cell = TipBall_->getPos();
    ball->setPos(cell);
    ball->setIsShooter(true);
    data->setShooterColorIdx(isKind(ball, BaseBall::KIND_COLOR) ? ball->getBallValue()
                                                                : eng::random_int(1, 5));
    if (cell.row == rowCount && rowCount < kMaxRows) ++rowCount;

    // A colour shot landing beside an open black hole is swallowed; the hole is looked up again
    // at the landing, so a hole cleared meanwhile swallows nothing.
    const bool devoured = blackHoleBeside(ball, cell) != nullptr;
    // Distance and duration never go negative or undefined, whatever the aim left behind.
    const float travel = std::max(0.f, std::isfinite(aimDistance) ? aimDistance - kColPitch : 0.f);
    const float duration = travel / kColPitch * 0.02f;
    auto* flight =
        ShooterBallTo::create(duration, aimAngle, travel, cellCentre(cell.row, cell.col), kHalfWallSpan);
    std::vector<eng::FiniteTimeAction*> steps;
    if (flight) {
        flight->setTailColor(ball->getTailColor());
        flight->distanceCallback = [this, flight](float s) { onFlightStep(s, flight->getPerDistance()); };
        steps.push_back(flight);
    }
    if (!devoured) steps.push_back(eng::MoveTo::create(0.033f, cellCentre(cell.row, cell.col)));
    // The ball runs its own flight: when the board goes, the ball and its flight go with it.
    steps.push_back(
        eng::CallFunc::create([this, ball]() { afterLanding(ball, blackHoleBeside(ball, ball->getPos())); }));
    ball->setLocalZOrder(kShotZ);
    ball->runAction(eng::Sequence::create(steps));

    TipBall_->setVisible(false);
    ExistTipBall = false;
    if (ShooterView_) ShooterView_->setOprateState(false);
}

BaseBall* GameBoard::blackHoleBeside(BaseBall* ball, _Pos cell) const {
    if (!isKind(ball, BaseBall::KIND_COLOR)) return nullptr;
    for (int d = 0; d < kCircumCount; ++d) {
        BaseBall* n = getBall(neighbourCell(cell, d));
        if (isKind(n, BaseBall::KIND_BLACK_HOLE) && n->getDefState() != 1) return n;
    }
    return nullptr;
}

void GameBoard::onFlightStep(float travelled, float pathLength) {
    while (!shotAirDistances.empty()) {
        float c = shotAirDistances.front();
        if (c < 0.f) c = pathLength - 10.f;  // a missed contact bursts just before the end
        if (travelled < c) return;
        shotAirDistances.pop_front();
        BaseBall* air = shotAirBalls.empty() ? nullptr : shotAirBalls.front().get();
        if (!shotAirBalls.empty()) shotAirBalls.erase(shotAirBalls.begin());
        if (!air) continue;
        air->setLife(1);
        air->setDieOprate(true);
        if (getBall(air->getPos()) == air) {
            clearBalls(air);
            onClearBalls2();
        }
    }
}

void GameBoard::afterLanding(BaseBall* ball, BaseBall* hole) {
    delay_func([]() { noti()->postNotification("game_sub_clear_ball"); }, 0.2f, this);
    ball->updateBallLocalZOrder();
    const _Pos cell = ball->getPos();
    for (int d = 0; d < kCircumCount; ++d)
        if (BaseBall* n = getBall(neighbourCell(cell, d)))
            if (n->getCloudState() >= 1) n->setCloudState(0);
    const int kind = ball->getKindType();
    if (kind < BaseBall::KIND_PROP_BOMB) {
        if (BaseBall* occupant = getBall(cell); occupant && occupant != ball) clearBalls(occupant);
        if (hole) {
            if (auto* bh = dynamic_cast<BlackHoleBall*>(hole)) {
                bh->devour(ball, [this]() {
                    if (clearedThisShot > 0) playComboAnim(landingPosition);
                });
            } else {
                ball->removeFromParent();
            }
            Audio::getInstance()->playEffect("audio/p_BlackHole");
        } else {
            bool burst = false;
            for (int d = 0; d < kCircumCount; ++d) {
                BaseBall* n = getBall(neighbourCell(cell, d));
                if (isKind(n, BaseBall::KIND_ALPHA)) {
                    clearBalls(n);
                    burst = true;
                }
            }
            if (burst) onClearBalls2();
            if (getBall(cell) && getBall(cell) != ball) resetBall(cell, true);
            if (isHeadOverBall(ball)) {
                ball->playDropBallAnim();
            } else if (inGrid(cell)) {
                setMapBall(cell, ball, true);
                ball->setPos(cell);
                bindCircumBalls(ball);
                playBallsVibrateAnim(ball);
                delay_func(
                    [this, ball, cell]() {
                        // Only a ball still in its cell settles (compared before it is touched).
                        const bool placed = getBall(cell) == ball;
                        if (placed) clearBalls(ball);
                        if (clearedThisShot == 0) GameData::getInstance()->setComboNum(0);
                        if (placed) noti()->postNotification("ball_clear_cloud", ball);
                        delay_func([this]() { playComboAnim(landingPosition); }, 0.1f, this);
                    },
                    0.01f, this);
            } else {
                ball->playDropBallAnim();
            }
        }
    } else {
        switch (kind) {
            case BaseBall::KIND_PROP_BOMB:
                clearBallsByPropBomb(ball);
                break;
            case BaseBall::KIND_PROP_LIGHTNING:
                clearBallsByPropLighting(ball);
                break;
            case BaseBall::KIND_PROP_CLEAR_COLOR:
                clearBallsByPropClearColor(ball);
                break;
            default:
                clearBallsByPropLaser(ball);
                break;
        }
        delay_func([this]() { playComboAnim(landingPosition); }, 0.1f, this);
    }
    Audio::getInstance()->playEffect("audio/p_BubbleHit");
}

bool GameBoard::isHeadOverBall(BaseBall* ball) {
    if (!ball) return true;
    const _Pos start = ball->getPos();
    if (start.row == 0) return false;
    clearBallsVecCheck();
    // A breadth-first walk over occupied cells; the list grows as far as the board does.
    std::vector<BaseBall*> frontier{ball};
    ball->setCheck(true);
    bool held = false;
    for (size_t i = 0; i < frontier.size() && !held; ++i) {
        BaseBall* b = frontier[i];
        const _Pos p = b->getPos();
        for (int d = 0; d < kCircumCount && !held; ++d) {
            BaseBall* n = getBall(neighbourCell(p, d));
            if (!n || n->getCheck() || n == ball) continue;
            n->setCheck(true);
            if (n->getPos().row == 0 || isTied(n)) held = true;
            frontier.push_back(n);
        }
    }
    ball->setCheck(false);
    clearBallsVecCheck();
    return !held;
}

void GameBoard::playBallsVibrateAnim(BaseBall* ball) {
    if (!ball) return;
    const float x0 = ball->getPositionX();
    std::vector<BaseBall*> level{ball};
    std::vector<BaseBall*> seen{ball};
    for (int i = 0; i <= 3 && !level.empty(); ++i) {
        const float a = std::pow(2.f, -static_cast<float>(i));
        const float half = i == 0 ? 0.5f : 1.f;
        const float dx = 8.125f * a * half, dy = 14.0729125f * a * half;
        for (BaseBall* b : level) {
            const eng::Vec2 home = cellCentre(b->getPos().row, b->getPos().col);
            eng::Vec2 target;
            if (b->getPositionX() > x0 + 0.01f && b != ball)
                target = eng::Vec2(home.x + dx, home.y + dy);
            else if (b->getPositionX() < x0 - 0.01f && b != ball)
                target = eng::Vec2(home.x - dx, home.y + dy);
            else
                target = eng::Vec2(home.x, home.y + 16.25f * a * half);
            b->playBallVibrateAnim(target, i);
        }
        std::vector<BaseBall*> next;
        for (BaseBall* b : level)
            for (BaseBall* n : getRoundBalls(b, 1))
                if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
                    seen.push_back(n);
                    next.push_back(n);
                }
        level.swap(next);
    }
}

void GameBoard::clrClearBallInfo(const std::string& name) {
    for (auto& e : ClearBallInfo)
        if (e == name) e += ":cls";
}

void GameBoard::playComboAnim(const eng::Vec2&) {}

// --- matching and drops ----------------------------------------------------------------------------

void GameBoard::clearBallsVecCheck() {
    for (int r = 0; r < rowCount && r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (ballGrid[r][c]) ballGrid[r][c]->setCheck(false);
}

void GameBoard::clearNotDropBallsState() {
    for (int r = 0; r < rowCount && r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (ballGrid[r][c]) ballGrid[r][c]->setNotDropState(false);
}

int GameBoard::updateClearRecord(_Pos cell) {
    if (!inGrid(cell)) return 0;
    return clearRecord[static_cast<size_t>(cell.row * kMaxCols + cell.col)]++;
}

void GameBoard::mergeWaves(Waves& into, Waves&& from) {
    for (size_t i = 0; i < from.size(); ++i) {
        if (i < into.size())
            into[i].insert(into[i].end(), from[i].begin(), from[i].end());
        else
            into.push_back(std::move(from[i]));
    }
}

void GameBoard::clearBalls(BaseBall* ball) {
    if (!ball) return;
    clearBallsVecCheck();
    const int t = ball->getIsShooter() ? 3 : 0;
    mergeWaves(colorWaves, getWillClearColorBallsVec(ball, t, true));
    mergeWaves(powerWaves, getWillClearPowerBallsVec(ball, false));
    clearBallsVecCheck();
    ball->setIsShooter(false);
}

GameBoard::Waves GameBoard::getWillClearColorBallsVec(BaseBall* ball, int threshold, bool resetChecks) {
    Waves waves;
    if (!isKind(ball, BaseBall::KIND_COLOR)) return waves;
    if (resetChecks) clearBallsVecCheck();
    const int v = ball->getBallValue();
    // Colours joined are remembered so a group too small to clear leaves no ball marked.
    std::vector<std::pair<BaseBall*, int>> oldColors{{ball, ball->getClearColor()}};
    ball->setCheck(true);
    ball->setClearColor(v);
    waves.push_back({ball});
    int n = 1;
    std::vector<_Pos> joined;
    for (size_t i = 0; i < waves.size(); ++i) {
        Wave next;
        for (BaseBall* b : waves[i])
            for (const _Pos& p : getRingPosVec(b->getPos(), 1)) {
                BaseBall* o = ballGrid[p.row][p.col];
                if (!o || o->getCheck()) continue;
                o->setCheck(true);
                if (o->getLife() > 0 && o->getDefState() != 1 && isKind(o, BaseBall::KIND_COLOR) &&
                    (o->getBallValue() == v || o->getColorState() == v)) {
                    oldColors.emplace_back(o, o->getClearColor());
                    o->setClearColor(v);
                    joined.push_back(p);
                    next.push_back(o);
                    ++n;
                }
            }
        if (!next.empty()) waves.push_back(std::move(next));
    }
    if (resetChecks) clearBallsVecCheck();
    if (n < threshold) {
        for (auto& [b, c] : oldColors) b->setClearColor(c);
        return {};
    }
    for (const _Pos& p : joined) updateClearRecord(p);
    for (Wave& w : waves)
        for (BaseBall* b : w) {
            if (b->getColorState() == 0) b->loselife(false);
            b->setColorLockState(true);
            if (b->getLife() == 0) {
                ++clearedThisShot;
                b->setClearState(true);
            }
        }
    return waves;
}

std::vector<std::vector<_Pos>> GameBoard::getSameColorBallPosVec(BaseBall* tip, int threshold) {
    std::vector<std::vector<_Pos>> waves;
    if (!tip || tip->getKindType() != BaseBall::KIND_COLOR) return waves;
    const _Pos start = tip->getPos();
    if (!inGrid(start)) return waves;
    // The air balls the shot will burst are out of the way of the group.
    std::vector<_Pos> lifted;
    auto lift = [&](_Pos p) {
        BaseBall* b = getBall(p);
        if (b && isKind(b, BaseBall::KIND_ALPHA) && b->getDefState() != 1) lifted.push_back(p);
    };
    for (BaseBall* a : airBallsOnPath)
        if (a) lift(a->getPos());
    lift(start);
    for (const _Pos& p : getRingPosVec(start, 1)) lift(p);
    std::vector<BaseBall*> saved;
    for (const _Pos& p : lifted) {
        saved.push_back(ballGrid[p.row][p.col]);
        ballGrid[p.row][p.col] = nullptr;
    }
    const int v = tip->getBallValue();
    std::vector<unsigned char> seen(static_cast<size_t>(kMaxRows * kMaxCols), 0);
    auto mark = [&](_Pos p) -> unsigned char& { return seen[static_cast<size_t>(p.row * kMaxCols + p.col)]; };
    waves.push_back({start});
    mark(start) = 1;
    size_t n = 1;
    for (size_t i = 0; i < waves.size(); ++i) {
        std::vector<_Pos> next;
        for (const _Pos& c : waves[i])
            for (const _Pos& p : getRingPosVec(c, 1)) {
                BaseBall* o = ballGrid[p.row][p.col];
                if (!o || mark(p)) continue;
                if (o->getDefState() != 1 && isKind(o, BaseBall::KIND_COLOR) &&
                    (o->getBallValue() == v || o->getColorState() == v)) {
                    mark(p) = 1;
                    next.push_back(p);
                    ++n;
                }
            }
        if (!next.empty()) waves.push_back(std::move(next));
    }
    for (size_t i = 0; i < lifted.size(); ++i) ballGrid[lifted[i].row][lifted[i].col] = saved[i];
    if (n < static_cast<size_t>(threshold)) waves.clear();
    return waves;
}

void GameBoard::strike(BaseBall* b, Wave& next) {
    if (!b || b->getLife() == 0) return;
    if (b->getLife() > 0) {
        b->loselife(true);
        if (b->getLife() == 0) {
            b->setSeckillState(true);
            b->setDieOprate(true);
        }
    }
    next.push_back(b);
}

GameBoard::Waves GameBoard::getWillClearPowerBallsVec(BaseBall* ball, bool takeAll) {
    Waves waves;
    if (!ball) return waves;
    if (takeAll) {
        ball->setLife(1);
        ball->setDieOprate(true);
    }
    if (ball->getPropHit()) {
        ball->setDefState(0);
        ball->setRandState(0);
        ball->setIceState(0);
        ball->setCloudState(0);
        ball->setColorState(0);
        ball->setKnotState(0);
        ball->setLife(1);
        ball->setDieOprate(true);
    }
    if (!ball->getIsShooter()) {
        if (isKind(ball, BaseBall::KIND_COLOR)) return waves;
        ball->loselife(false);
        waves.push_back({ball});
    } else if (isKind(ball, BaseBall::KIND_COLOR)) {
        waves.emplace_back();
        Wave hits;
        bool costsShot = false;
        for (const _Pos& p : getRingPosVec(ball->getPos(), 1)) {
            BaseBall* n = ballGrid[p.row][p.col];
            if (!n || n == ball || isKind(n, BaseBall::KIND_COLOR) || isKind(n, BaseBall::KIND_DRAW))
                continue;
            const int k = n->getKindType();
            if (k == BaseBall::KIND_GOLD_BIG_SUB) {
                auto* sub = dynamic_cast<GoldBigSubBall*>(n);
                BaseBall* c = sub ? getBall(sub->getCenterPos()) : nullptr;
                if (isKind(c, BaseBall::KIND_GOLD_BIG)) {
                    c->loselife(false);
                    if (std::find(hits.begin(), hits.end(), c) == hits.end()) hits.push_back(c);
                }
            } else {
                n->loselife(false);
                hits.push_back(n);
            }
            if (k == BaseBall::KIND_GOLD_SMALL || k == BaseBall::KIND_GOLD_BIG ||
                k == BaseBall::KIND_GOLD_BIG_SUB || k == BaseBall::KIND_ARROW || k == BaseBall::KIND_WOOD)
                costsShot = true;
        }
        if (costsShot && ball->getLife() > 0) {
            ball->loselife(false);
            waves[0].push_back(ball);
        }
        if (!hits.empty()) waves.push_back(std::move(hits));
    } else {
        ball->loselife(false);
        waves.push_back({ball});
    }
    // Chains: dying power balls strike around them, wood and iron cost the shot a life.
    for (size_t i = waves.size() - 1; i < waves.size(); ++i) {
        Wave next;
        for (size_t j = 0; j < waves[i].size(); ++j) {
            BaseBall* b = waves[i][j];
            if (!b) continue;
            const int k = b->getKindType();
            if (k == BaseBall::KIND_ENERGY && b->getLife() == 0) {
                for (int radius = 1; radius <= 2; ++radius)
                    for (BaseBall* o : getRoundBalls(b, radius)) strike(o, next);
            } else if (k == BaseBall::KIND_BOMB && b->getLife() == 0) {
                for (BaseBall* o : getRoundBalls(b, 1)) strike(o, next);
            } else if (k == BaseBall::KIND_LIGHTNING && b->getLife() == 0) {
                const int r = b->getPos().row;
                for (int c = 0; c < kMaxCols; ++c)
                    if (BaseBall* o = getBall(_Pos(r, c)); o && o != b) strike(o, next);
            } else if (k == BaseBall::KIND_WOOD || k == BaseBall::KIND_IRON) {
                for (BaseBall* o : getRoundBalls(b, 1))
                    if (o->getLife() != 0 && o->getIsShooter()) {
                        o->loselife(false);
                        updateClearRecord(o->getPos());
                        next.push_back(o);
                    }
            }
        }
        if (!next.empty()) waves.push_back(std::move(next));
        if (waves.size() > static_cast<size_t>(kMaxRows * kMaxCols))
            break;  // every ball at most once per life
    }
    for (Wave& w : waves)
        for (BaseBall* b : w)
            if (b && b->getLife() == 0) {
                ++clearedThisShot;
                b->setClearState(true);
            }
    return waves;
}

void GameBoard::startClearBalls() {
    if (clearStepScheduled && isScheduled(kClearStepKey)) return;
    clearStepScheduled = true;
    schedule([this](float dt) { onClearBalls(dt); }, clearInterval, kClearStepKey);
}

void GameBoard::stopClearBalls() {
    unschedule(kClearStepKey);
    clearStepScheduled = false;
}

void GameBoard::onClearBalls(float) {
    onClearBalls2();
}

void GameBoard::onClearBalls2() {
    if (flyingSprites > 0) return;
    GameData* data = GameData::getInstance();
    if (!comboCounted && clearedThisShot >= 1) {
        data->setComboNum(data->getComboNum() + 1);
        comboCounted = true;
    }
    std::vector<BaseBall*> removed;
    auto takeOut = [&](BaseBall* b) {
        b->setLocalZOrder(isKind(b, BaseBall::KIND_ADD3) ? kBigGoldBlastZ : cls_zoder);
        resetBall(b->getPos(), true);
        removed.push_back(b);
    };
    auto dropLoose = [&](const Wave& wave) {
        for (BaseBall* b : wave) {
            if (!b || b->getDieState() || getBall(b->getPos()) != b) continue;
            if (!isHeadOverBall(b)) continue;
            b->playDropBallAnim();
            resetBall(b->getPos(), true);
            removed.push_back(b);
        }
    };
    if (!colorWaves.empty()) {
        Wave wave = std::move(colorWaves.front());
        colorWaves.pop_front();
        for (BaseBall* b : wave) {
            if (!b || b->getDieState()) continue;
            b->playHitAnim();
            if (b->getIsHit()) {
                b->setIsHit(false);
                clearAroundCloudStates(b->getPos());
                if (!isKind(b, BaseBall::KIND_GOLD_SMALL)) clearAroundGoldBalls(b->getPos());
            }
            if (!b->getDieState()) {
                noti()->postNotification("game_add_clear_ball");
                delay_func([]() { noti()->postNotification("game_sub_clear_ball"); }, 0.1f, this);
            } else {
                takeOut(b);
            }
            noti()->postNotification("ball_convert_to_color_ball", b);
        }
        dropLoose(wave);
    }
    if (!powerWaves.empty()) {
        Wave wave = std::move(powerWaves.front());
        powerWaves.pop_front();
        for (BaseBall* b : wave) {
            if (!b) continue;
            if (b->getDieState()) {
                if (isKind(b, BaseBall::KIND_GOLD_BIG_SUB) && getBall(b->getPos()) == b)
                    resetBall(b->getPos(), true);
                continue;
            }
            b->playHitAnim();
            if (b->getIsHit()) {
                b->setIsHit(false);
                clearAroundCloudStates(b->getPos());
            }
            if (!b->getDieOprate()) {
                noti()->postNotification("game_add_clear_ball");
                delay_func([]() { noti()->postNotification("game_sub_clear_ball"); }, 0.1f, this);
            }
            if (!b->getDieState()) continue;
            const int k = b->getKindType();
            b->setLocalZOrder(isKind(b, BaseBall::KIND_ADD3) ? kBigGoldBlastZ : cls_zoder);
            if (k < 22 && k != BaseBall::KIND_GOLD_BIG_SUB) resetBall(b->getPos(), true);
            if (k == BaseBall::KIND_GOLD_BIG) {
                const _Pos centre = b->getPos();
                noti()->postNotification("game_add_clear_ball");
                runAction(eng::Sequence::create(
                    eng::DelayTime::create(0.83f),
                    eng::CallFunc::create([this, centre]() { clearAllBalls(centre); }),
                    eng::DelayTime::create(0.42f),
                    eng::CallFunc::create([]() { noti()->postNotification("game_sub_clear_ball"); })));
            }
            if (k == BaseBall::KIND_GOLD_BIG_SUB) {
                b->setLife(1);
                auto* sub = dynamic_cast<GoldBigSubBall*>(b);
                BaseBall* c = sub ? getBall(sub->getCenterPos()) : nullptr;
                if (!c) {
                    resetBall(b->getPos(), true);
                } else {
                    c->setLife(0);
                    c->setSeckillState(true);
                    c->setDieOprate(true);
                    if (powerWaves.empty()) powerWaves.emplace_back();
                    powerWaves.front().push_back(c);
                }
                continue;
            }
            removed.push_back(b);
        }
        dropLoose(wave);
    }
    if (!removed.empty()) {
        --cls_zoder;
        clearStepScheduled = true;
    }
    if (!dropQueue.empty()) {
        dropsPending = true;
        std::vector<BaseBall*> falling;
        falling.swap(dropQueue);
        for (BaseBall* b : falling) {
            b->setLocalZOrder(cls_zoder);
            b->playDropBallAnim();
            b->release();
        }
    }
    if (!removed.empty()) updateDropBalls(removed);
}

void GameBoard::clearAroundGoldBalls(_Pos cell) {
    for (int d = 0; d < kCircumCount; ++d) {
        BaseBall* n = getBall(neighbourCell(cell, d));
        if (!isKind(n, BaseBall::KIND_GOLD_SMALL) || n->getLife() <= 0) continue;
        n->loselife(false);
        if (powerWaves.empty()) powerWaves.emplace_back();
        powerWaves.front().push_back(n);
    }
}

void GameBoard::clearAroundCloudStates(_Pos cell) {
    for (int d = 0; d < kCircumCount; ++d)
        if (BaseBall* n = getBall(neighbourCell(cell, d)))
            if (n->getCloudState() >= 1) n->setCloudState(0);
}

bool GameBoard::isTied(BaseBall* ball) const {
    if (!ball) return false;
    const _Pos p = ball->getPos();
    for (int d = 0; d < kCircumCount; ++d) {
        const BaseBall* n = getBall(neighbourCell(p, d));
        if (!n) continue;
        if (ball->getKnotState() || n->getKnotState()) return true;
    }
    return false;
}

bool GameBoard::waitClear(BaseBall* ball) const {
    for (const Waves* q : {&colorWaves, &powerWaves})
        for (const Wave& w : *q)
            if (std::find(w.begin(), w.end(), ball) != w.end()) return true;
    return false;
}

bool GameBoard::isClearBallsFinish() const {
    if (WaitClearBallCount > 0 || flyingSprites > 0) return false;
    for (const Waves* q : {&colorWaves, &powerWaves})
        for (const Wave& w : *q)
            if (!w.empty()) return false;
    return true;
}

void GameBoard::updateDropBalls(const std::vector<BaseBall*>& removed) {
    if (removed.empty()) return;
    for (BaseBall* b : getWillDropOverHeadBalls(removed)) {
        if (getBall(b->getPos()) == b) resetBall(b->getPos(), true);
        if (std::find(dropQueue.begin(), dropQueue.end(), b) != dropQueue.end()) continue;
        b->retain();  // held until its fall starts in the next clear step
        dropQueue.push_back(b);
    }
    std::vector<BaseBall*> power;
    power.swap(dropPowerBalls);
    for (BaseBall* b : power) dealDropPowerBall(b);
}

std::vector<BaseBall*> GameBoard::getWillDropOverHeadBalls(const std::vector<BaseBall*>& removed) {
    std::vector<BaseBall*> result;
    if (removed.empty() || !removed.front()) return result;
    const bool squeeze = removed.front()->getSqueezeState();
    dropPowerBalls.clear();
    clearBallsVecCheck();
    std::vector<BaseBall*> candidates;
    for (BaseBall* r : removed) {
        if (!r) continue;
        if (r->getLife() > 0 && !r->getCheck()) {
            r->setCheck(true);
            candidates.push_back(r);
        }
    }
    for (BaseBall* r : removed) {
        if (!r) continue;
        for (int d = 0; d < kCircumCount; ++d) {
            BaseBall* n = getBall(neighbourCell(r->getPos(), d));
            if (!n || n->getCheck()) continue;
            if (n->getPos().row > 0 && !n->getNotDropState() && !n->getDieState() && !waitClear(n)) {
                n->setCheck(true);
                candidates.push_back(n);
            }
        }
    }
    clearBallsVecCheck();
    // Knotted balls and everything joined to them are held.
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            BaseBall* k = ballGrid[r][c];
            if (!k || !k->getKnotState() || k->getCheck()) continue;
            std::vector<BaseBall*> group{k};
            k->setCheck(true);
            for (size_t i = 0; i < group.size(); ++i)
                for (int d = 0; d < kCircumCount; ++d) {
                    BaseBall* n = getBall(neighbourCell(group[i]->getPos(), d));
                    if (n && !n->getCheck()) {
                        n->setCheck(true);
                        group.push_back(n);
                    }
                }
            if (group.size() == 1) k->setCheck(false);  // a lone knot holds nothing
        }
    std::vector<unsigned char> heldMarks(static_cast<size_t>(kMaxRows * kMaxCols), 0);
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (ballGrid[r][c] && ballGrid[r][c]->getCheck())
                heldMarks[static_cast<size_t>(r * kMaxCols + c)] = 1;
    for (BaseBall* cand : candidates) {
        const _Pos cp = cand->getPos();
        if (cand->getLife() == 0 || cp.row == 0 || getBall(cp) != cand) continue;
        if (inGrid(cp) && heldMarks[static_cast<size_t>(cp.row * kMaxCols + cp.col)]) continue;
        if (cand->getKnotState()) {
            bool tied = false;
            for (int d = 0; d < kCircumCount; ++d)
                if (BaseBall* n = getBall(neighbourCell(cp, d)); n && n->getLife() > 0) tied = true;
            if (tied) continue;
        }
        clearBallsVecCheck();
        std::vector<BaseBall*> group{cand};
        cand->setCheck(true);
        bool held = false;
        for (size_t i = 0; i < group.size() && !held; ++i) {
            BaseBall* g = group[i];
            const _Pos gp = g->getPos();
            if (gp.row == 0 || g->getNotDropState() || g->getLife() == 0 ||
                (g->getKnotState() && isTied(g)) ||
                (inGrid(gp) && heldMarks[static_cast<size_t>(gp.row * kMaxCols + gp.col)])) {
                held = true;
                break;
            }
            for (int d = 0; d < kCircumCount; ++d) {
                BaseBall* n = getBall(neighbourCell(gp, d));
                if (n && !n->getCheck()) {
                    n->setCheck(true);
                    group.push_back(n);
                }
            }
        }
        clearBallsVecCheck();
        if (held) continue;
        for (BaseBall* g : group) {
            if (getBall(g->getPos()) != g) continue;
            g->setSqueezeState(squeeze);
            const bool supports = g->getSupportDropClear() && g->getDefState() != 1;
            if (!supports) {
                if (!g->getClearState() && !isTied(g) && !waitClear(g)) {
                    g->setLife(0);
                    updateClearRecord(g->getPos());
                    if (std::find(result.begin(), result.end(), g) == result.end()) result.push_back(g);
                }
            } else if (std::find(dropPowerBalls.begin(), dropPowerBalls.end(), g) == dropPowerBalls.end()) {
                dropPowerBalls.push_back(g);
            }
        }
    }
    return result;
}

void GameBoard::dealDropPowerBall(BaseBall* ball) {
    // Until the nyan goal brings its own rule, a falling power ball just falls with the rest.
    if (!ball || getBall(ball->getPos()) != ball) return;
    ball->setLife(0);
    resetBall(ball->getPos(), true);
    if (std::find(dropQueue.begin(), dropQueue.end(), ball) == dropQueue.end()) {
        ball->retain();
        dropQueue.push_back(ball);
    }
}

// --- turn end --------------------------------------------------------------------------------------

void GameBoard::onAddClearBall(eng::Ref*) {
    ++WaitClearBallCount;
}

void GameBoard::onRemoveClearBall(eng::Ref*) {
    // An unmatched "sub" is logged and ignored: a count below zero would let a later turn end
    // while its own animations still run.
    if (WaitClearBallCount <= 0) {
        eng::log("GameBoard: a clear ended that never started");
        WaitClearBallCount = 0;
    } else {
        --WaitClearBallCount;
    }
    if (levelEnded || !isClearBallsFinish()) return;
    bool scrolling = false;
    scrollCheck(scrolling);
    if (scrolling) return;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (BaseBall* b = ballGrid[r][c]) {
                b->updateLife();
                b->setClearState(false);
            }
    bool queued = false;
    if (!changedCells.empty()) {
        clearBallsVecCheck();
        for (const _Pos& p : changedCells)
            if (BaseBall* b = getBall(p)) {
                Waves w = getWillClearColorBallsVec(b, 3, false);
                queued = queued || !w.empty();
                mergeWaves(colorWaves, std::move(w));
            }
        clearBallsVecCheck();
        changedCells.clear();
    }
    if (queued || checkAndMoveNyan()) return;
    if (AlreadySwicthBallState) {
        onSecondClearFinish();
    } else {
        AlreadySwicthBallState = true;
        startSwicthBallStates();
    }
}

void GameBoard::onAddDropBall(eng::Ref*) {
    ++dropCount;
}

void GameBoard::onRemoveDropBall(eng::Ref*) {
    if (dropCount <= 0) {
        eng::log("GameBoard: a fall ended that never started");
        dropCount = 0;
    } else {
        --dropCount;
    }
    if (levelEnded || dropCount > 0 || !dropQueue.empty() || !isClearBallsFinish()) return;
    if (propClearPending) {
        propClearPending = false;
        noti()->postNotification("noti_prop_clear_finish");
    }
    const int g = GameMgr::getInstance()->getRetainTaskBall();
    const bool noShots = ShooterView_ && ShooterView_->getRetainCount() < 1;
    const bool waitingEnergy = ShooterView_ && ShooterView_->getWaitInsertEnergy();
    if ((noShots && !waitingEnergy) || g == 0 || (targetType == 1 && BallNum == LoongNum)) {
        if (GameData::getInstance()->getIsGameOver())
            targetType == 2 ? playNyanWinAnim() : windupRetainBalls();
        else
            noti()->postNotification("game_game_over\t");
    } else {
        noti()->postNotification("update_random_color_state");
        noti()->postNotification("game_balls_drop_finish");
    }
    dropsPending = false;
}

void GameBoard::onSubRandomColorAnim(eng::Ref*) {
    if (randomColorAnims > 0) --randomColorAnims;
    noti()->postNotification("update_random_color_state");
}

void GameBoard::onUpdateEnergyState(eng::Ref*) {}

void GameBoard::scrollCheck(bool& started) {
    started = false;
    const float t = getLatestMapPositionY();
    if (t != mapTargetY) {
        mapScrollUp = t < mapTargetY;
        mapTargetY = t;
        startMoveMap();
        started = mapMoving;
    }
}

void GameBoard::onFirstClearFinish() {
    AlreadySwicthBallState = true;
    startSwicthBallStates();
}

void GameBoard::startSwicthBallStates() {
    firstVisibleRow = 0;
    if (BallParent) {
        const float y =
            BallParent->convertToNodeSpace(eng::Vec2(0.f, eng::Director::getInstance()->getWinSize().height))
                .y;
        if (y < 0.f) firstVisibleRow = static_cast<int>(std::ceil((std::fabs(y) - kBallRadius) / kRowPitch));
    }
    rotateHelmBalls();
    switchArrowBalls();
    checkFinishSwicthStates();
}

void GameBoard::rotateHelmBalls() {
    std::vector<HelmBall*> helms;
    for (int r = firstVisibleRow; r < rowCount; ++r)
        for (int c = 0; c < kMaxCols; ++c)
            if (auto* helm = dynamic_cast<HelmBall*>(ballGrid[r][c])) helms.push_back(helm);
    for (HelmBall* helm : helms) {
        const _Pos centre = helm->getPos();
        // The places around the helm that lie in the grid; a helm at the edge turns its balls
        // through the places it has, so no ball is ever turned out of the grid.
        std::vector<_Pos> places;
        for (int k = 0; k < kCircumCount; ++k) {
            const _Pos p = neighbourCell(centre, k);
            if (inGrid(p)) places.push_back(p);
        }
        if (places.size() < 2) continue;
        const bool odd = helm->getBallValue() & 1;
        struct Move {
            eng::WeakRef<BaseBall> ball;
            _Pos to;
        };
        std::vector<Move> moves;
        for (size_t i = 0; i < places.size(); ++i) {
            BaseBall* b = getBall(places[i]);
            if (!b) continue;
            const size_t j = odd ? (i + places.size() - 1) % places.size() : (i + 1) % places.size();
            b->stopActionByTag(10001);
            moves.push_back({b, places[j]});
        }
        if (moves.empty()) continue;
        WaitRotateHelm = true;
        ++helmsTurning;
        eng::WeakRef<HelmBall> self(helm);
        helm->playRotateAnim(nullptr, [this, self, moves, centre]() {
            for (const Move& m : moves)
                if (BaseBall* b = m.ball) {
                    const _Pos from = b->getPos();
                    if (getBall(from) == b) setMapBall(from, nullptr, true);
                }
            for (const Move& m : moves) {
                BaseBall* b = m.ball;
                if (!b) continue;
                b->setPos(m.to);
                b->setPosition(cellCentre(m.to.row, m.to.col));
                b->setOriginPosition(b->getPosition());
                setMapBall(m.to, b, false);
                if (m.to.row >= rowCount) rowCount = std::min(kMaxRows, m.to.row + 1);
            }
            HelmBall* h = self;
            if (h) bindCircumBalls(h);
            for (const Move& m : moves)
                if (BaseBall* b = m.ball) bindCircumBalls(b);
            if (h && isHeadOverBall(h)) {
                h->playDropBallAnim();
                resetBall(centre, true);
                switchDropBalls.push_back(h);
            }
            for (const _Pos& p : getRingPosVec(centre, 2))
                if (BaseBall* b = ballGrid[p.row][p.col]) switchDropBalls.push_back(b);
            if (--helmsTurning > 0) return;
            delay_func(
                [this]() {
                    if (!WaitRotateHelm) return;
                    WaitRotateHelm = false;
                    checkFinishSwicthStates();
                },
                0.05f, this);
        });
    }
}

void GameBoard::switchArrowBalls() {
    bool first = true;
    for (int r = firstVisibleRow; r < rowCount; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            auto* arrow = dynamic_cast<ArrowBall*>(ballGrid[r][c]);
            if (!arrow) continue;
            if (first) {
                first = false;
                WaitSwicthArrow = true;
                arrow->swictArrowState([this]() {
                    WaitSwicthArrow = false;
                    checkFinishSwicthStates();
                });
            } else {
                arrow->swictArrowState(nullptr);
            }
        }
}

void GameBoard::checkFinishSwicthStates() {
    if (WaitRotateHelm || WaitSwicthArrow || randomColorAnims > 0) return;
    if (switchDropBalls.empty()) {
        bool started = false;
        scrollCheck(started);
        if (started) return;
    } else {
        std::vector<BaseBall*> drops;
        drops.swap(switchDropBalls);
        updateDropBalls(drops);
        onClearBalls2();
    }
    if (isClearBallsFinish()) onSecondClearFinish();
}

bool GameBoard::decidesLevel(int g) const {
    return !(g != 0 && !(targetType == 1 && BallNum == LoongNum));
}

void GameBoard::onSecondClearFinish() {
    if (levelEnded) return;
    bool started = false;
    scrollCheck(started);
    if (started) return;
    if (checkAndMoveNyan()) return;
    updateRetain();
    if (turnActive) noti()->postNotification("map_parent_position_finish");
    resetClearTipInfoMap();
    GameData* data = GameData::getInstance();
    const int g = GameMgr::getInstance()->getRetainTaskBall();
    if (!decidesLevel(g)) {
        const bool noShots = !ShooterView_ || ShooterView_->getRetainCount() < 1;
        if (noShots) {
            if (!(ShooterView_ && ShooterView_->getWaitInsertEnergy()) && dropCount < 1 &&
                dropQueue.empty() && isClearBallsFinish())
                noti()->postNotification("game_game_over\t");
        } else if (!data->getAlreadyRandom()) {
            data->setAlreadyRandom(true);
            switchRandomColorBalls();
        } else if (nextBallPending || turnActive) {
            // The colours already changed this turn (or a laser shot skipped the change): the
            // next ball is still owed, so the turn cannot stall here.
            onSwitchRandomColorBallsFinish(0.f);
        }
    } else {
        noti()->postNotification("game_game_task_finish");
        if (dropCount < 1 && dropQueue.empty() && isClearBallsFinish() && !data->getIsGameOver())
            noti()->postNotification("game_game_over\t");
    }
    if (clearedThisShot == 0) data->setComboNum(0);
    turnActive = false;
    if (GameAnimUI_) GameAnimUI_->resetZorder();
}

void GameBoard::switchRandomColorBalls() {
    int started = 0;
    for (int r = firstVisibleRow; r < rowCount; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            BaseBall* b = ballGrid[r][c];
            if (isKind(b, BaseBall::KIND_COLOR) && b->getRandState() == 1) {
                if (auto* colour = dynamic_cast<ColorBall*>(b)) colour->playRandomColorAnim();
                ++started;
            }
        }
    if (started > 0)
        scheduleOnce([this](float dt) { onSwitchRandomColorBallsFinish(dt); }, 0.5f,
                     "GameBoard::randomColors");
    else
        onSwitchRandomColorBallsFinish(0.f);
}

void GameBoard::onSwitchRandomColorBallsFinish(float) {
    if (!isClearBallsFinish()) {
        // Clears started meanwhile: the barrier comes back here once they end, owing the ball.
        nextBallPending = true;
        AlreadySwicthBallState = true;
        return;
    }
    postNextBall();
}

void GameBoard::postNextBall() {
    nextBallPending = false;
    noti()->postNotification("shooter_create_next_ball");
    if (ShooterView_) ShooterView_->setOprateState(true);
    if (GameMgr::getInstance()->getRetainTaskBall() > 0) noti()->postNotification("forbid_oprate_end");
}

void GameBoard::startMoveMap() {
    if (mapMoving) return;
    if (GameData::getInstance()->getIsGameOver()) return;
    noti()->postNotification("game_add_clear_ball");
    mapMoving = true;
    schedule([this](float dt) { updateMapPosition(dt); }, kMapScrollKey);
}

void GameBoard::updateMapPosition(float) {
    if (mapY == mapTargetY) {
        stopMoveMap();
        return;
    }
    if (mapY < mapTargetY)
        mapY = std::min(mapTargetY, mapY + kScrollStep);
    else
        mapY = std::max(mapTargetY, mapY - kScrollStep);
    for (eng::Node* l : scrollLayers) l->setPositionY(mapY);
    ballParentOrigin = eng::Vec2(0.f, mapY);
}

void GameBoard::stopMoveMap() {
    unschedule(kMapScrollKey);
    mapMoving = false;
    if (!GameData::getInstance()->getIsGameOver()) noti()->postNotification("game_sub_clear_ball");
}

void GameBoard::updateMapRow() {
    bool started = false;
    scrollCheck(started);
}

bool GameBoard::isDropBallsFinish() const {
    return dropCount <= 0 && dropQueue.empty() && randomColorAnims <= 0 && isClearBallsFinish();
}

// --- level start and end ---------------------------------------------------------------------------

void GameBoard::playTargetTypeAnim() {
    onTargetTypeAnimFinish();
}

void GameBoard::onTargetTypeAnimFinish() {
    if (!ShooterView_) {
        ShooterView_ = ShooterView::create();
        if (ShooterView_) {
            ShooterView_->setPositionY(kShooterY);
            ShooterView_->setGameBoard(this);
            addChild(ShooterView_, 1000005);
            GameMgr::getInstance()->setShooterView(ShooterView_);
        }
    }
    if (!PowerSlotView_) {
        PowerSlotView_ = PowerSlotView::create();
        if (PowerSlotView_) {
            PowerSlotView_->setPosition(-200.f, 250.f);
            PowerSlotView_->setGameBoard(this);
            PowerSlotView_->setShooterView(ShooterView_);
            addChild(PowerSlotView_, 3);
            PowerSlotView_->showSlot();
        }
        if (ShooterView_) ShooterView_->setPowerSlotView(PowerSlotView_);
    }
    mapTargetY = getLatestMapPositionY();
    mapY = mapTargetY;
    setRollPositionY(mapY);
    ballParentOrigin = eng::Vec2(0.f, mapY);
    updateRetain();
    GameMgr* mgr = GameMgr::getInstance();
    mgr->showTopView();
    if (TopView* top = mgr->getTopView()) {
        top->setRetainNum(targetType == 1 ? LoongNum : BallNum);
        if (targetType == 1) top->setLoongAllNum(LoongAllNum);
    }
    if (ShooterView* shooter = ShooterView_) {
        shooter->setOprateState(true);
        shooter->playStartPropAnim();
    }
    noti()->postNotification("forbid_oprate_end");
    startClearBalls();
}

void GameBoard::showBtnAdd5(bool) {}
void GameBoard::showAlphaBtns(bool) {}

void GameBoard::onGameOver(eng::Ref*) {
    if (levelEnded) return;  // one level end, however many paths announce it
    const bool won =
        GameMgr::getInstance()->getRetainTaskBall() == 0 || (targetType == 1 && BallNum == LoongNum);
    endLevel(won);
}

void GameBoard::onOneKeyPass(eng::Ref*) {
    if (!levelEnded) endLevel(true);
}

void GameBoard::onOneKeyFail(eng::Ref*) {
    if (!levelEnded) endLevel(false);
}

void GameBoard::endLevel(bool won) {
    levelEnded = true;
    GameData::getInstance()->setIsGameOver(true);
    if (ShooterView_) ShooterView_->setOprateState(false);
    stopClearBalls();
    (void)won;  // the win bonus and the level dialogs follow from here
}

void GameBoard::windupRetainBalls() {}

void GameBoard::showFailDialog(eng::Ref*) {}

void GameBoard::onChangeBall(eng::Ref* object) {
    if (auto* b = dynamic_cast<BaseBall*>(object)) changedCells.push_back(b->getPos());
}

void GameBoard::clearBallsByPropBomb(BaseBall* ball) {
    if (ball) ball->removeFromParent();
}
void GameBoard::clearBallsByPropLighting(BaseBall* ball) {
    if (ball) ball->removeFromParent();
}
void GameBoard::clearBallsByPropClearColor(BaseBall* ball) {
    if (ball) ball->removeFromParent();
}
void GameBoard::clearBallsByPropLaser(BaseBall* ball) {
    if (ball) ball->removeFromParent();
    // The laser never flies, so it opens and closes its own turn.
    turnActive = true;
    noti()->postNotification("game_add_clear_ball");
    delay_func([]() { noti()->postNotification("game_sub_clear_ball"); }, 0.2f, this);
}
