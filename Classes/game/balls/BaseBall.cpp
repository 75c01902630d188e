#include "game/balls/BaseBall.h"

#include <algorithm>
#include <cstdio>

#include "GameMgr.h"
#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "game/board/GameBoard.h"
#include "ui/base/BaseView.h"
#include "ui/base/CsbNode.h"
#include "ui/game/PowerSlotView.h"
#include "ui/game/ScoreUI.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {

// A cleared ball is worth 1 to the energy slot (10 when the bomb booster cleared it), a fallen one
// 2; a squeezed ball nothing. The energy is committed at once, so the slot counts as full before
// the dot that carries it arrives.
void feedEnergySlot(BaseBall* ball) {
    if (ball->getSqueezeState()) return;
    GameBoard* board = GameMgr::getInstance()->getGameBoard();
    PowerSlotView* slot = board ? board->getPowerSlotView() : nullptr;
    if (!slot) return;
    const bool drop = ball->getDropMode() == 1;
    const bool bomb = !drop && ball->getCauseKindType() == BaseBall::KIND_PROP_BOMB;
    const float worth = drop ? 2.f : (bomb ? 10.f : 1.f);
    if (slot->hasSwallow(worth)) slot->swallowDot(ball, worth);
}

constexpr int kVibrateTag = 10001;
constexpr const char* kPosLabelName = "pos_label";

bool isHardKind(BaseBall::KindType t) {
    return t == BaseBall::KIND_STONE || t == BaseBall::KIND_IRON || t == BaseBall::KIND_BLACK_HOLE ||
           t == BaseBall::KIND_DRAW || t == BaseBall::KIND_HELM;
}
}  // namespace

BaseBall::BaseBall() {
    for (int i = 0; i < kBallColorCount; ++i) ballColorTable[i] = ballColorTint(i);
    gameData = GameData::getInstance();
}

BaseBall::~BaseBall() = default;

bool BaseBall::init() {
    if (!Node::init()) return false;
    initView();
    return true;
}

void BaseBall::initView() {
    if (!csbPath.empty()) {
        csbRoot = CsbNode::create(csbPath, true);
        if (csbRoot) {
            addChild(csbRoot);
            csbRoot->play("init", true);
        }
    }
    if (!imgPath.empty()) {
        ballSprite = eng::Sprite::create();
        if (ballSprite) {
            if (gameData && gameData->is480p()) ballSprite->setScale(kLowResScale);
            addChild(ballSprite);
        }
    }
    scheduleOnce([this](float dt) { updateView(dt); }, 0.01f, "BaseBall::updateView");
}

void BaseBall::applyPicture(const std::string& frameName) {
    if (!ballSprite || frameName.empty()) return;
    if (auto* frame = get_sprite_frame("%s", frameName.c_str())) ballSprite->setSpriteFrame(frame);
}

void BaseBall::updateView(float) {
    updateValue();
    updateLife();
    updateLoongStateAnim();
    updateDefStateAnim();
    updateRandStateAnim();
    updateIceStateAnim();
    updateCloudStateAnim();
    updateColorStateAnim();
    updateKnotStateAnim();
}

void BaseBall::onEnter() {
    Node::onEnter();
    updatePosLabel();
    if (gameMode) {
        auto* nc = eng::NotificationCenter::getInstance();
        nc->removeObserver(this, "map_parent_position_finish");
        nc->addObserver(this, callfuncO_selector(BaseBall::onMapPositionFinish),
                        "map_parent_position_finish");
        nc->removeObserver(this, "game_update_balls_life");
        nc->addObserver(this, callfuncO_selector(BaseBall::onUpdateBallsLife), "game_update_balls_life");
    }
}

void BaseBall::onExit() {
    // A ball taken away mid-clear withdraws its pending clear, so the turn it belongs to can end.
    if (clearNotiCount > 0) {
        clearNotiCount = 0;
        eng::NotificationCenter::getInstance()->postNotification("game_sub_clear_ball", this);
    }
    unscheduleAllCallbacks();
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    Node::onExit();
}

void BaseBall::removeFromParent() {
    if (knotNode) {
        knotNode->removeFromParent();
        knotNode = nullptr;
    }
    Node::removeFromParent();
}

void BaseBall::onUpdateBallsLife(eng::Ref*) {
    updateLife();
}

void BaseBall::setPos(_Pos p) {
    pos = p;
    updateBallLocalZOrder();
    updatePosLabel();
}

void BaseBall::setKind(int word) {
    if (word == kind) return;
    kind = word;
    const KindFields f = kindword::decode(word);
    kindType = static_cast<KindType>(f.kindType);
    ballValue = f.ballValue;
    loongState = f.loongState;
    defState = f.defState;
    randState = f.randState;
    iceState = f.iceState;
    cloudState = f.cloudState;
    colorState = f.colorState;
    knotState = f.knotState;
}

void BaseBall::setKindType(KindType t) {
    if (t == kindType) return;
    kindType = t;
    kind = kindword::withField(kind, kindword::kTypeShift, kindword::kTypeBits, t);
}

void BaseBall::setBallValue(int v) {
    if (v == ballValue) return;
    ballValue = v;
    kind = kindword::withField(kind, kindword::kValueShift, kindword::kValueBits, v);
    updateValue();
}

void BaseBall::setLoongState(int v) {
    if (v == loongState || kindType != KIND_COLOR || cloudState != 0) return;
    loongState = v;
    kind = kindword::withField(kind, kindword::kLoongShift, kindword::kLoongBits, v);
    updateLoongStateAnim();
}

void BaseBall::setDefState(int v) {
    if (v == defState) return;
    defState = v;
    kind = kindword::withField(kind, kindword::kDefShift, kindword::kDefBits, v);
    updateDefStateAnim();
}

void BaseBall::setRandState(int v) {
    if (v == randState || kindType != KIND_COLOR) return;
    randState = v;
    kind = kindword::withField(kind, kindword::kRandShift, kindword::kRandBits, v);
    updateRandStateAnim();
}

void BaseBall::setIceState(int v) {
    if (v == iceState) return;
    iceState = v;
    kind = kindword::withField(kind, kindword::kIceShift, kindword::kIceBits, v);
    updateIceStateAnim();
}

void BaseBall::setCloudState(int v) {
    if (v == cloudState) return;
    cloudState = v;
    kind = kindword::withField(kind, kindword::kCloudShift, kindword::kCloudBits, v);
    updateCloudStateAnim();
    updateBallLocalZOrder();
}

void BaseBall::setColorState(int v) {
    if (v == colorState || kindType != KIND_COLOR || loongState != 0 || v == ballValue) return;
    colorState = v;
    kind = kindword::withField(kind, kindword::kColorShift, kindword::kColorBits, v);
    updateColorStateAnim();
}

void BaseBall::setKnotState(int v) {
    if (v == knotState) return;
    knotState = v;
    kind = kindword::withField(kind, kindword::kKnotShift, kindword::kKnotBits, v);
    updateKnotStateAnim();
}

void BaseBall::updateValue() {
    if (kindType == KIND_COLOR)
        ballColor = ballColorTable[(ballValue >= 0 && ballValue < kBallColorCount) ? ballValue : 0];
}

void BaseBall::updateLife() {
    int l = (kindType == KIND_WOOD) ? ballValue : 1;
    if (defState == 1 || isHardKind(kindType))
        l = l % 100 + 100;
    else
        l += iceState * 1000;
    setLife(l);
}

void BaseBall::loselife(bool force) {
    if (invincible) return;
    const bool kill = force || seckillState;
    if (life > 1000)
        setLife(life - 1000);
    else if (life > 100)
        setLife(kill ? 0 : life);
    else if (life > 0)
        setLife(kill ? 0 : life - 1);
}

void BaseBall::updateBallLocalZOrder() {
    int z = (pos.row == -1 && pos.col == -1) ? kNoCellZOrder : pos.row * 11 + pos.col;
    if (cloudState) z += kRaisedZOrder;
    if (kindType == KIND_TIP) z += kRaisedZOrder;
    if (kindType == KIND_HELM) z += kRaisedZOrder;
    if (kindType == KIND_GOLD_BIG) z += kRaisedZOrder;
    setLocalZOrder(z);
}

int BaseBall::getClearAnimZOrder() const {
    switch (kindType) {
        case KIND_LIGHTNING:
        case KIND_BOMB:
        case KIND_ENERGY:
        case KIND_FORCE:
            return 1;
        case KIND_PROP_BOMB:
        case KIND_PROP_LIGHTNING:
        case KIND_PROP_CLEAR_COLOR:
        case KIND_PROP_LASER:
            return 2;
        default:
            return 0;
    }
}

void BaseBall::clearCircumBalls() {
    for (int d = 0; d < kCircumCount; ++d) {
        if (BaseBall* n = circumBalls[d]) {
            if (n->circumBalls[(d + 3) % kCircumCount] == this)
                n->circumBalls[(d + 3) % kCircumCount] = nullptr;
        }
        circumBalls[d] = nullptr;
    }
}

eng::Node* BaseBall::getSubNode(eng::Node* node, const std::string& path) {
    eng::Node* cur = node;
    size_t start = 0;
    while (cur && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!name.empty()) cur = cur->getChildByName(name);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}

void BaseBall::showWaitShooterAnim(bool show) {
    if (!show && !shooterLightNode) {
        shooterLightShown = false;
        return;
    }
    const eng::Color3B& tint =
        ballColorTable[(ballValue >= 0 && ballValue < kBallColorCount) ? ballValue : 0];
    if (show != shooterLightShown) {
        shooterLightShown = show;
        if (!shooterLightNode) {
            shooterLightNode = CsbNode::create(kShooterLightCsb, true);
            if (!shooterLightNode) return;
            addChild(shooterLightNode, -1);
        }
        shooterLightNode->setVisible(show);
        if (show) {
            shooterLightNode->play(0, true);
            shooterLightTint = shooterLightNode->getSubNode("shooterlight1/shooterlight1");
            if (shooterLightTint) shooterLightTint->setColor(tint);
        } else {
            shooterLightNode->stop();
        }
    } else if (shooterLightNode && shooterLightTint) {
        shooterLightTint->setColor(tint);
    }
}

void BaseBall::clearAllStates() {
    setLoongState(0);
    setDefState(0);
    setRandState(0);
    setIceState(0);
    setCloudState(0);
    setColorState(0);
    setKnotState(0);
}

void BaseBall::updatePosLabel() {
    if (!gameData || !gameData->getShowBallPos() || pos.row < 0 || pos.col < 0) return;
    auto* label = dynamic_cast<eng::Label*>(getChildByName(kPosLabelName));
    if (!label) {
        label = eng::Label::createWithSystemFont("", "Arial", 22);
        if (!label) return;
        label->setTextColor(eng::Color4B(0, 0, 0, 200));
        label->setName(kPosLabelName);
        addChild(label, 1);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02d|%02d", pos.row, pos.col);
    label->setString(text);
}

void BaseBall::onMapPositionFinish(eng::Ref*) {
    if (dieState || iceState != 0) return;
    if (defState == 2)
        setDefState(1);
    else if (defState == 1)
        setDefState(2);
}

void BaseBall::removeStateNode(CsbNode*& node, bool) {
    if (!node) return;
    node->removeFromParent();
    node = nullptr;
}

// --- animations -------------------------------------------------------------------------------
// The plain forms of the hit, burst and fall: each keeps the turn's counters balanced (every
// "add" met by its "sub"), scores the ball and takes it off the screen. The kinds' own looks
// replace the pictures, never the book-keeping.

void BaseBall::playHitAnim() {
    if (cloudState != 0) setCloudState(0);
    if (iceState >= 1 && !propHit) {
        setIceState(iceState - 1);
        isHit = true;
        return;
    }
    if (seckillState) {
        isHit = true;
        dieState = true;
        setLife(0);
    } else if (defState == 1) {
        return;
    } else if (dieOprate) {
        if (kindType == KIND_WOOD) {
            isHit = true;
            if (life == 0) {
                dieState = true;
            } else {
                const int v = ballValue;
                dieState = v < 2;
                ballValue = v - 1;
                if (v - 1 == 1) {
                    if (csbRoot) csbRoot->play("hit1", false);
                    return;
                }
            }
        } else if (kindType == KIND_COLOR && (colorState > 0 || life > 0)) {
            isHit = true;
            playClearBallAnim();
        } else {
            dieState = true;
        }
    }
    if (dieState) {
        isHit = true;
        playClearBallAnim();
    }
}

void BaseBall::addClearNoti() {
    ++clearNotiCount;
    eng::NotificationCenter::getInstance()->postNotification("game_add_clear_ball", this);
}

void BaseBall::subClearNoti() {
    if (clearNotiCount <= 0) return;
    --clearNotiCount;
    eng::NotificationCenter::getInstance()->postNotification("game_sub_clear_ball", this);
}

void BaseBall::playClearBallAnim() {
    const int lifeAtStart = life;
    if (kindType >= KIND_PROP_BOMB && kindType <= KIND_PROP_LASER)
        eng::NotificationCenter::getInstance()->postNotification("noti_prop_exist_flag");
    if (lifeAtStart >= 1 && colorState == 0) return;
    if (lifeAtStart == 0) clearCircumBalls();
    stopActionByTag(kVibrateTag);
    onBallDestroy();
    setCloudState(0);
    setRandState(0);
    setIceState(0);
    if (lifeAtStart == 0) {
        setKnotState(0);
        setDefState(0);
        if (clearColor >= 1) setBallValue(clearColor);
    }
    if (dropMode == 1)
        eng::NotificationCenter::getInstance()->postNotification("game_add_drop_ball");
    else
        addClearNoti();

    const bool coins = gameData && gameData->getLevelData() && gameData->getLevelData()->targetType == 3;
    if (!coins) {
        const int score =
            dropMode == 1 ? 100
                          : (gameData ? gameData->getUnitScore() * std::max(1, gameData->getComboNum()) : 10);
        playAddScoreAnim(score, nullptr, false);
    }
    eng::Node* look = csbRoot ? static_cast<eng::Node*>(csbRoot)
                              : (ballSprite ? static_cast<eng::Node*>(ballSprite) : this);
    if (lifeAtStart < 1) {
        look->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.5f), eng::FadeOut::create(0.1f)));
    } else {
        // A two-colour ball that survives loses the matched colour and keeps the other one.
        look->runAction(
            eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.5f), eng::CallFunc::create([this, look]() {
                                      if (colorState >= 1 && ballValue == clearColor)
                                          setBallValue(colorState);
                                      clearAnimType = 0;
                                      clearColor = ballValue;
                                      setColorState(0);
                                      causeKindType = KIND_NULL;
                                      look->setScale(1.f);
                                  })));
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(clearDelay),
                                    eng::CallFunc::create([this, lifeAtStart]() {
                                        if (lifeAtStart < 1)
                                            flyDotAndRemove();
                                        else
                                            subClearNoti();
                                    })));
}

void BaseBall::flyDotAndRemove() {
    feedEnergySlot(this);
    if (dropMode == 1)
        eng::NotificationCenter::getInstance()->postNotification("game_sub_drop_ball", this);
    else
        subClearNoti();
    if (dieState) setVisible(false);
}

void BaseBall::playDropBallAnim() {
    clearCircumBalls();
    if (kindType == KIND_SLABSTONE_SUB || kindType == KIND_GOLD_BIG_SUB) {
        setVisible(false);
        return;
    }
    auto* nc = eng::NotificationCenter::getInstance();
    if (knotState) {
        setKnotState(0);
        nc->postNotification("game_add_drop_ball");
        scheduleOnce(
            [this](float) {
                playDropBallAnim();
                eng::NotificationCenter::getInstance()->postNotification("game_sub_drop_ball");
            },
            0.216f, "BaseBall::knotDrop");
        return;
    }
    dieState = true;
    dropMode = 1;
    if (kindType == KIND_GOLD_BIG || kindType == KIND_ADD3) {
        playClearBallAnim();
        return;
    }
    if (eng::Node* parent = getParent()) {
        if (eng::Node* grand = parent->getParent()) changeParentNode(this, grand, 0);
    }
    updateBallLocalZOrder();
    setCloudState(0);
    nc->postNotification("game_add_drop_ball");
    // Up a little, then down off the board, faster and faster.
    const float dx = eng::random_real(-120.f, 120.f);
    runAction(eng::Sequence::create(
        eng::MoveBy::create(0.12f, eng::Vec2(dx * 0.3f, 60.f)),
        eng::Spawn::create(eng::MoveBy::create(0.45f, eng::Vec2(dx, -900.f)), eng::FadeOut::create(0.45f)),
        eng::CallFunc::create([this]() {
            retain();
            const bool coins =
                gameData && gameData->getLevelData() && gameData->getLevelData()->targetType == 3;
            if (!coins) playAddScoreAnim(100, nullptr, true);
            stopAllActions();
            feedEnergySlot(this);
            subClearNoti();
            removeFromParent();
            eng::NotificationCenter::getInstance()->postNotification("game_sub_drop_ball", this);
            release();
        })));
}

void BaseBall::playSettleAnim() {
    // A leftover shooter ball bursts for the win bonus: its score floats up and the board counts
    // the settled ball once the burst is over.
    Audio::getInstance()->playEffect("audio/p_BubbleBlast");
    onBallDestroy();
    const bool coins = gameData && gameData->getLevelData() && gameData->getLevelData()->targetType == 3;
    if (!coins) playAddScoreAnim(settleScore, nullptr, false);
    eng::Node* look = csbRoot ? static_cast<eng::Node*>(csbRoot)
                              : (ballSprite ? static_cast<eng::Node*>(ballSprite) : this);
    look->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.5f), eng::FadeOut::create(0.1f)));
    runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([this]() {
                                        setVisible(false);
                                        eng::NotificationCenter::getInstance()->postNotification(
                                            "game_clear_settle_ball", this);
                                    })));
}

void BaseBall::playAddScoreAnim(int score, std::function<void()> done, bool drop) {
    if (auto* board = GameMgr::getInstance()->getGameBoard()) {
        if (auto* scores = board->getScoreUI())
            scores->playAddScoreAnim(this, score, clearColor > 0 ? clearColor : ballValue, drop);
    }
    if (done) done();
}

void BaseBall::playBallVibrateAnim(const eng::Vec2& target, int level) {
    stopActionByTag(kVibrateTag);
    const eng::Vec2 home = getPosition();
    originPosition = home;
    const float t = 0.06f + 0.02f * level;
    auto* seq = eng::Sequence::create(eng::MoveTo::create(t, target), eng::MoveTo::create(t * 1.5f, home));
    seq->setTag(kVibrateTag);
    runAction(seq);
}
