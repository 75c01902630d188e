/*
 * Runs a ball's life from creation to its leaving the board. The kind word and the decoded fields
 * hold the same state twice, and the setters write both and then refresh the look. A hit goes
 * through playHitAnim(), which strips protection or starts playClearBallAnim(); a ball that loses
 * its support goes through playDropBallAnim() and onDropLanded(). Clears and falls are animated
 * over several frames, so they open a count with one notification and must close it with the
 * matching one. The callbacks therefore have to reach their closing step even when a board, slot
 * or effect layer is absent.
 */
#include "game/balls/BaseBall.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/balls/BallClearedInfo.h"
#include "game/board/GameAnimUI.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayViews.h"
#include "ui/base/BaseView.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/Audio.h"
#include "utils/DropTo.h"
#include "utils/Global_Func.h"
#include "utils/SwirlTo.h"

namespace {

constexpr const char* kPosLabelName = "pos_label";

// These kinds start with a life of 101, which an ordinary hit in loselife() does not lower.
bool isHardKind(BaseBall::KindType t) {
    return t == BaseBall::KIND_STONE || t == BaseBall::KIND_IRON || t == BaseBall::KIND_BLACK_HOLE ||
           t == BaseBall::KIND_DRAW || t == BaseBall::KIND_HELM;
}
}  // namespace

namespace {

// Every ball starts with these two; kept once, so a new ball copies pointers.
const eng::InternedString& keptDefaultClearAnim() {
    static const eng::InternedString path(BaseBall::kDefaultClearAnim);
    return path;
}

const eng::InternedString& keptDefaultClearSound() {
    static const eng::InternedString name(BaseBall::kDefaultClearSound);
    return name;
}

}  // namespace

BaseBall::BaseBall() : clearAnimPath(keptDefaultClearAnim()), clearSound(keptDefaultClearSound()) {
    // The result is dropped: the call is made for its effect, before initView() reads the game
    // data through getGameData().
    GameData::getInstance();
}

GameData* BaseBall::getGameData() const {
    return GameData::getInstance(false);
}

BaseBall::~BaseBall() = default;

bool BaseBall::init() {
    if (!Node::init()) return false;
    initView();
    return true;
}

// Both paths must be set before init(), as the subclass constructors do; setting them later builds
// nothing. A ball may have a clip, a sprite, both or neither, so later code checks each pointer.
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
            if (getGameData()->is480p()) ballSprite->setScale(kLowResScale);
            addChild(ballSprite);
        }
    }
    // The delay gives the creator time to call setKind(), which stores the fields without
    // refreshing anything. The first updateView() then brings value, life and overlays in line in
    // one go.
    scheduleOnce([this](float dt) { updateView(dt); }, 0.01f, "BaseBall::updateView");
}

// An unknown frame keeps the current picture.
void BaseBall::applyPicture(const std::string& frameName) {
    if (!ballSprite || frameName.empty()) return;
    // Looked up as it stands: every ball of a board passes here, and the name needs no formatting.
    if (auto* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
        ballSprite->setSpriteFrame(frame);
}

// This is the catch-up for fields that setKind() wrote silently. For kinds other than colour
// balls, the dragon, random and second-colour updates also reset their fields to 0.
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
    // The mode is read only here, so a ball that is already in the scene does not start observing
    // when its mode changes later.
    if (gameMode) {
        auto* nc = eng::NotificationCenter::getInstance();
        nc->observeAgain(this, callfuncO_selector(BaseBall::onMapPositionFinish),
                         "map_parent_position_finish");
        nc->observeAgain(this, callfuncO_selector(BaseBall::onUpdateBallsLife), "game_update_balls_life");
    }
}

void BaseBall::onExit() {
    // A ball taken away mid-clear withdraws its pending clear, so the turn it belongs to can end.
    if (clearNotiCount > 0) {
        clearNotiCount = 0;
        eng::NotificationCenter::getInstance()->postNotification("game_sub_clear_ball", this);
    }
    // Scheduled work ends with the ball's stay in the scene, including the delayed fall of a
    // knotted ball. Removing the observers also ends the "ball_rm_knot" one that updateKnot()
    // added.
    unscheduleAllCallbacks();
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    Node::onExit();
}

void BaseBall::playSettleAnim(float) {}
void BaseBall::onSettleMoving(float) {}
void BaseBall::onDrawBallDropPath(float) {}

void BaseBall::showWaitShooterAnim(bool show) {
    if (!glow_) {
        if (!show) return;  // never shown: nothing to hide
        glow_ = std::make_unique<BallShooterGlow>(*this);
    }
    glow_->show(show);
}

void BaseBall::removeFromParent() {
    // The rope is a child of the ball's parent and would stay behind. It goes first because
    // leaving the parent can free this ball and its overlays with it.
    overlays_.dropRope();
    Node::removeFromParent();
}

void BaseBall::onUpdateBallsLife(eng::Ref*) {
    updateLife();
}

// The drawing order is derived from the cell, so moving a ball means calling this instead of
// writing `pos` alone.
void BaseBall::setPos(_Pos p) {
    pos = p;
    updateBallLocalZOrder();
    updatePosLabel();
}

// Copies the decoded fields straight in and bypasses the setters, so neither their guards nor
// their refreshes run. On a ball that is already showing, updateView() has to follow for the
// change to be seen. The word itself is kept as given, even where decode() normalised a field.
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

// Changes the type in both places but leaves the life, the drawing order and the look as they are.
void BaseBall::setKindType(KindType t) {
    if (t == kindType) return;
    kindType = t;
    kind = kindword::withField(kind, kindword::kTypeShift, kindword::kTypeBits, t);
}

void BaseBall::setBallValue(int v) {
    if (v == ballValue) return;
    ballValue = v;
    kind = kindword::withField(kind, kindword::kValueShift, kindword::kValueBits, v);
    // updateValue() is overridden by subclasses; an ArrowBall turns its clip there.
    updateValue();
}

// Only a colour ball without a cloud accepts a change; otherwise the call does nothing, even when
// it asks for 0.
void BaseBall::setLoongState(int v) {
    if (v == loongState || kindType != KIND_COLOR || cloudState != 0) return;
    loongState = v;
    kind = kindword::withField(kind, kindword::kLoongShift, kindword::kLoongBits, v);
    updateLoongStateAnim();
}

// The life is not recomputed here, although it depends on the shield; that happens in
// updateLife(), run by updateView() and on "game_update_balls_life".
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

// The drawing order has to follow because a clouded ball is raised above its neighbours.
void BaseBall::setCloudState(int v) {
    if (v == cloudState) return;
    cloudState = v;
    kind = kindword::withField(kind, kindword::kCloudShift, kindword::kCloudBits, v);
    updateCloudStateAnim();
    updateBallLocalZOrder();
}

// A dragon cannot take a second colour, and one equal to the main colour is refused, since the
// ball would have two equal halves.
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

// Other kinds keep their ballColor; a colour id outside 0 to 7 uses entry 0.
void BaseBall::updateValue() {
    if (kindType == KIND_COLOR)
        ballColor = (*ballColorTable)[(ballValue >= 0 && ballValue < kBallColorCount) ? ballValue : 0];
}

// Packs the protection into the life. A plain colour ball has 1, wood of value 2 has 2, the same
// wood behind a closed shield has 102, an iron ball has 101, and a colour ball under one layer of
// ice has 1001. The shield and hard kinds take the first branch, so ice adds nothing to their
// number.
void BaseBall::updateLife() {
    int l = (kindType == KIND_WOOD) ? ballValue : 1;
    if (defState == 1 || isHardKind(kindType))
        l = l % 100 + 100;
    else
        l += iceState * 1000;
    setLife(l);
}

// Takes off one layer per call. An iced 1001 becomes 1 and then 0, and even a forced call removes
// just the ice. A value such as 101 stays at 101 unless the hit is forced or seckillState is set,
// which takes it straight to 0.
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
    // Eleven steps to a row make lower rows draw over upper ones: row 3, column 4 gives 37. The
    // raises below add up, so a clouded helm ball is raised twice.
    int z = (pos.row == -1 && pos.col == -1) ? kNoCellZOrder : pos.row * 11 + pos.col;
    if (cloudState) z += kRaisedZOrder;
    if (kindType == KIND_TIP) z += kRaisedZOrder;
    if (kindType == KIND_HELM) z += kRaisedZOrder;
    if (kindType == KIND_GOLD_BIG) z += kRaisedZOrder;
    setLocalZOrder(z);
}

// Effects of special balls are ranked above ordinary bursts, and those of the props above both.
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

// Links between neighbours are kept on both sides, so both must be cut or a neighbour would still
// point at a ball that has gone. The opposite of direction 1 is (1 + 3) % 6 = 4. The neighbour's
// link is cleared only if it still names this ball, as it may already hold another.
void BaseBall::clearCircumBalls() {
    for (int d = 0; d < kCircumCount; ++d) {
        if (BaseBall* n = circumBalls[d]) {
            if (n->circumBalls[(d + 3) % kCircumCount] == this)
                n->circumBalls[(d + 3) % kCircumCount] = nullptr;
        }
        circumBalls[d] = nullptr;
    }
}

// Walks a path such as "a/b" one child name at a time. Empty parts are skipped, so "a//b" finds
// the same node and an empty path returns the start node; a missing child ends the walk with null.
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

void BaseBall::clearAllStates() {
    setLoongState(0);
    setDefState(0);
    setRandState(0);
    setIceState(0);
    setCloudState(0);
    setColorState(0);
    setKnotState(0);
}

// The label is made on the first call with a valid cell and found again by its name afterwards.
// Row 3, column 7 reads "03|07".
void BaseBall::updatePosLabel() {
    if (!getGameData()->getShowBallPos() || pos.row < 0 || pos.col < 0) return;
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

// Each time the map has settled the shield switches between closed (1) and open (2). Dying and
// iced balls keep theirs as it is.
void BaseBall::onMapPositionFinish(eng::Ref*) {
    if (dieState || iceState != 0) return;
    if (defState == 2)
        setDefState(1);
    else if (defState == 1)
        setDefState(2);
}

// --- animations -------------------------------------------------------------------------------
// The ball's own reactions: a hit, a burst, a fall, the win bonus's settle, the score and the
// landing shake. Each way off the board is bracketed by the board's counters ("game_add_clear_ball"
// or "game_add_drop_ball" when it starts, the matching "sub" when it ends), so a turn ends only
// once every ball it touched is done.

namespace {
eng::NotificationCenter* noti() {
    return eng::NotificationCenter::getInstance();
}

// Such a level gives no points for clears; callers use this to skip the score animation.
bool coinsLevel(GameData* data) {
    return data && data->getLevelData() && data->getLevelData()->targetType == 3;
}

// Null when there is no board or the board has no slot view, so callers check it on each use.
BoardEnergySlot* boardSlot() {
    GameBoard* board = GameHub::get()->getGameBoard();
    return board ? board->getPowerSlotView() : nullptr;
}

bool isBoosterKind(BaseBall::KindType t) {
    // A range test, which relies on the prop kinds being numbered consecutively.
    return t >= BaseBall::KIND_PROP_BOMB && t <= BaseBall::KIND_PROP_LASER;
}

// Tells whoever counts (the daily tasks) that the ball is gone: its kind and, for a colour ball,
// its colour.
void postGone(const char* name, const BaseBall* ball) {
    const int kind = ball->getKindType();
    postBallClearedInfo(name, kind, kind == BaseBall::KIND_COLOR ? ball->getBallValue() : 0);
}

// The settle burst's particle colours by colour id; cyan and orange take their own tints.
const eng::Color3B kSettleParticleColors[kBallColorCount] = {{255, 255, 255}, {255, 65, 60}, {60, 165, 240},
                                                             {250, 180, 30},  {65, 240, 60}, {255, 56, 220},
                                                             {65, 238, 235},  {255, 150, 40}};
}  // namespace

// Gives a valid index into the colour tables. A colour ball uses the colour it is being cleared
// as, if one is set, and otherwise its value; other kinds borrow the shooter's current colour.
int BaseBall::colourIndex() const {
    if (kindType == KIND_COLOR) {
        const int c = clearColor > 0 ? clearColor : ballValue;
        return (c >= 0 && c < kBallColorCount) ? c : 0;
    }
    const int c = getGameData()->getShooterColorIdx();
    return (c >= 0 && c < kBallColorCount) ? c : 0;
}

// Works through the protections in order. The cloud goes with any hit, then ice absorbs the hit
// unless it came from a prop, then seckillState kills outright, and a closed shield stops the
// rest. What gets past these is decided by dieOprate and the kind. It reads the life but does not
// count it down, so loselife() has to have run for a ball that should die from an ordinary hit.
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
        // playClearBallAnim() turns back while life remains and there is no second colour, so the
        // life has to be 0 before it is called below.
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
                // Wood of value 2 becomes 1, plays "hit1" and stays; wood of value 1 is marked as
                // dying and goes on to the clear below.
                dieState = v < 2;
                ballValue = v - 1;
                if (v - 1 == 1) {
                    if (csbRoot && csbRoot->existAnim("hit1")) csbRoot->play("hit1", false);
                    return;
                }
            }
        } else if (kindType == KIND_COLOR && (colorState > 0 || life > 0)) {
            // A colour ball with a second colour goes to the clear animation without being marked
            // dead, since it may survive with its other colour.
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

// Each call must be paired with subClearNoti(). The count records what is still open, so that
// onExit() can withdraw it if the ball leaves early.
void BaseBall::addClearNoti() {
    ++clearNotiCount;
    noti()->postNotification("game_add_clear_ball", this);
}

void BaseBall::subClearNoti() {
    // After onExit() has reset the count, a late callback that gets here posts nothing, so the
    // board is not told twice.
    if (clearNotiCount <= 0) return;
    --clearNotiCount;
    noti()->postNotification("game_sub_clear_ball", this);
}

// A falling ball is worth a flat 100. A cleared one earns the unit score times the combo, with the
// combo taken as at least 1: a unit of 10 at combo 3 gives 30.
void BaseBall::playClearScore() {
    if (coinsLevel(getGameData())) return;
    if (dropMode == 1) {
        playAddScoreAnim(100, nullptr, false);
        return;
    }
    const int unit = getGameData()->getUnitScore();
    const int combo = std::max(1, getGameData()->getComboNum());
    playAddScoreAnim(unit * combo, nullptr, false);
}

void BaseBall::playClearBallAnim() {
    // Later callbacks decide by the life at this moment. Zero means the ball goes for good; one or
    // more, with a second colour present, means it plays a burst and lives on with one colour.
    const int lifeAtStart = life;
    if (isBoosterKind(kindType)) noti()->postNotification("noti_prop_exist_flag");
    if (lifeAtStart >= 1 && colorState == 0) return;
    if (lifeAtStart == 0) clearCircumBalls();
    if (colorState == 0) {
        stopActionByTag(kVibrateTag);
        if (waitLightCsb) {
            waitLightCsb->removeFromParent();
            waitLightCsb = nullptr;
        }
        // Reached only at life 0 because of the return above, and after the neighbours were
        // unlinked, so the board work that a subclass starts here no longer finds this ball
        // through its neighbours' links.
        onBallDestroy();
        setCloudState(0);
        setRandState(0);
        setIceState(0);
    }
    if (lifeAtStart == 0) {
        setKnotState(0);
        setDefState(0);
        // The ball takes on the colour it was cleared as, so that its burst and its report in
        // postGone() agree with the match.
        if (clearColor >= 1) setBallValue(clearColor);
        setCloudState(0);
        // The choice is made now and carried out in flyDotAndRemove() when the burst is over.
        // Squeezed balls and kinds above 21 do not feed the slot.
        if (!squeezeState && kindType <= 21) {
            BoardEnergySlot* slot = boardSlot();
            feedsPowerSlot = slot && slot->hasSwallow(causeKindType == KIND_PROP_BOMB ? 10.f : 1.f);
        }
    }
    if (dropMode == 1) {
        // A falling spirit is freed, not lost: it counts as cleared.
        if (kindType == KIND_SPRITE) {
            postGone("game_ball_cleared", this);
            // A falling spirit opens a clear count and a drop count; flyDotAndRemove() closes both
            // under the same two conditions, so changes here must be mirrored there.
            addClearNoti();
        }
        noti()->postNotification("game_add_drop_ball");
    } else {
        addClearNoti();
        if (lifeAtStart == 0) postGone("game_ball_cleared", this);
    }

    // A look with its own "rm" timeline bursts by itself, without a clear effect.
    if (csbRoot && csbRoot->existAnim("rm")) {
        // The clip may outlive the ball, so the callback holds it weakly and does nothing once it
        // is gone.
        eng::WeakRef<BaseBall> self(this);
        csbRoot->play("rm", false, [self](const std::string& event) {
            BaseBall* ball = self;
            if (!ball || event != "finish") return;
            if (ball->csbRoot) ball->csbRoot->setVisible(false);
            ball->flyDotAndRemove();
        });
        playClearScore();
        Audio::getInstance()->playEffect(clearSound);
        return;
    }

    // Falls back from the clip to the sprite and then to the ball itself, so there is always a
    // node to scale and hide.
    eng::Node* look = csbRoot ? static_cast<eng::Node*>(csbRoot)
                              : (ballSprite ? static_cast<eng::Node*>(ballSprite) : this);
    auto burst = [this, look, lifeAtStart]() {
        // The short wait lets the effect started below appear before the look is hidden or
        // changed.
        look->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.032f), eng::CallFunc::create([this, look, lifeAtStart]() {
                if (lifeAtStart < 1) {
                    look->setVisible(false);
                    return;
                }
                // A two-colour ball that survives loses the matched colour and keeps the other.
                if (colorState >= 1 && ballSprite && ballValue == clearColor) setBallValue(colorState);
                clearAnimType = 0;
                clearColor = ballValue;
                setColorState(0);
                look->setVisible(true);
                // Undoes the growth to 1.5 that a colour ball goes through before its burst.
                look->setScale(1.f);
                causeKindType = KIND_NULL;
            })));
        if (changeNode) {
            // A colour change still running is cut short; its own bracket ends on its timer.
            changeNode->removeFromParent();
            changeNode = nullptr;
        }
        // Set before playClearAnim() reads it; a survivor has its effect type put back to 0 in the
        // callback above.
        if (kindType == KIND_COLOR && causeKindType == KIND_PROP_CLEAR_COLOR) clearAnimType = 8;
        playClearScore();
        Audio::getInstance()->playEffect(clearSound);
        if (GameAnimUI* effects = GameHub::get()->getGameAnimUI()) {
            effects->setClearColor((*ballColorTable)[colourIndex()]);
            effects->playClearAnim(this, clearAnimType, nullptr);
        }
        // The wait runs on the ball and not on the look, which may be hidden by now. It ends the
        // count either way; a survivor skips the slot and stays visible.
        runAction(eng::Sequence::create(eng::DelayTime::create(clearDelay),
                                        eng::CallFunc::create([this, lifeAtStart]() {
                                            if (lifeAtStart < 1)
                                                flyDotAndRemove();
                                            else
                                                subClearNoti();
                                        })));
    };
    // Colour balls swell for 0.1 seconds first. Their score, sound and effect therefore start
    // later than the count, which is already open.
    if (kindType == KIND_COLOR) {
        look->runAction(
            eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.5f), eng::CallFunc::create(burst)));
    } else {
        burst();
    }
}

// Closes the counts that playClearBallAnim() opened, choosing by the same dropMode and kind. The
// slot is looked up again because the board may have changed during the animation. The ball is
// hidden here, not detached.
void BaseBall::flyDotAndRemove() {
    if (feedsPowerSlot && kindType <= 21) {
        if (BoardEnergySlot* slot = boardSlot()) slot->swallowClearDot(this, causeKindType == KIND_PROP_BOMB);
    }
    if (dropMode == 1) {
        if (kindType == KIND_SPRITE) subClearNoti();
        noti()->postNotification("game_sub_drop_ball", this);
    } else {
        subClearNoti();
    }
    if (dieState) setVisible(false);
}

// Ordinary balls fall, the sub-pieces of big balls just vanish, and two kinds burst instead of
// falling. The neighbours are unlinked first in each case.
void BaseBall::playDropBallAnim() {
    clearCircumBalls();
    if (kindType == KIND_SLABSTONE_SUB || kindType == KIND_GOLD_BIG_SUB) {
        setVisible(false);
        return;
    }
    if (knotState) {
        // The rope is cut first; the ball lets go a moment later.
        setKnotState(0);
        // This count covers the wait. The second call finds knotState at 0 and so goes on to the
        // fall; the count is closed after that call, so the new one is already open and the total
        // does not touch zero in between.
        noti()->postNotification("game_add_drop_ball");
        scheduleOnce(
            [this](float) {
                playDropBallAnim();
                eng::NotificationCenter::getInstance()->postNotification("game_sub_drop_ball");
            },
            0.216f, "BaseBall::knotDrop");
        return;
    }
    postGone("game_ball_dropped", this);
    dieState = true;
    // Set before the clear below, which uses it to choose the drop count and the flat score.
    dropMode = 1;
    if (kindType == KIND_GOLD_BIG || kindType == KIND_ADD3) {
        playClearBallAnim();
        return;
    }
    if (!squeezeState) {
        BoardEnergySlot* slot = boardSlot();
        feedsPowerSlot = slot && slot->hasSwallow(2.f);
    }
    // The move to the grandparent comes before the path is worked out, because the end point and
    // the start position must be in the same parent's coordinates.
    if (eng::Node* parent = getParent()) {
        if (eng::Node* grand = parent->getParent()) changeParentNode(this, grand, 0);
    }
    // Sets the order again after the change of parent, which was made with order 0.
    updateBallLocalZOrder();
    setCloudState(0);
    noti()->postNotification("game_add_drop_ball");

    eng::Vec2 end(0.f, 550.f);
    if (eng::Node* parent = getParent()) end = parent->convertToNodeSpace(end);
    // The random speeds and pull keep balls that fall together from moving as one block; the
    // upward start makes each hop before it drops.
    const float vx = eng::random_real(100.f, 200.f);
    const float vy = eng::random_real(300.f, 600.f);
    const float g = -eng::random_real(2000.f, 3000.f);
    runAction(eng::Sequence::create(DropTo::create(getPosition(), end, vx, vy, g),
                                    eng::CallFunc::create([this]() { onDropLanded(); })));
}

// Ends the fall in one of two ways: the power slot takes the ball, or it circles into the vortex.
// Both close the drop count. The slot must still be visible now, as it was chosen when the fall
// began.
void BaseBall::onDropLanded() {
    BoardEnergySlot* slot = boardSlot();
    if (feedsPowerSlot && slot && slot->isVisible()) {
        noti()->postNotification("slot_swallow_drop_ball", this);
        noti()->postNotification("game_sub_drop_ball", this);
        return;
    }
    // Into the vortex under the board: onto its ring at a random angle, then round and in.
    const float a = eng::random_real(0.f, 2.f * eng::kPi);
    const float y = getPositionY();
    const eng::Vec2 target(143.f * std::cos(a), y - 140.f + 14.3f * std::sin(a));
    // Turns the angle into a depth from 0 at the back of the ring to 314 at the front. At a
    // quarter turn r is 157, the depth 0, the order -157 and the scale 0.8; at three quarters r is
    // 471, the depth 314, the order 157 and the scale 1.0.
    const int r = static_cast<int>(std::floor(100.f * a)) % 628;
    int sdepth = std::abs((r % 314) - 157);
    if (r >= 314) sdepth = 314 - sdepth;
    setLocalZOrder(sdepth - 157);
    setScale(0.8f + 0.2f * static_cast<float>(sdepth) / 314.f);
    // Keeps the speed onto the ring the same for all distances: 200 units take 0.1 seconds.
    const float moveTime = getPosition().distance(target) * 0.0005f;
    runAction(eng::Sequence::create(eng::MoveTo::create(moveTime, target),
                                    SwirlTo::create(eng::random_real(0.4f, 0.6f), 143.f,
                                                    eng::Vec2(0.f, y - 140.f), eng::Vec2(0.f, y - 260.f), a),
                                    eng::CallFunc::create([this]() {
                                        eng::WeakRef<BaseBall> self(this);
                                        auto absorbed = [self]() {
                                            BaseBall* ball = self;
                                            if (!ball) return;
                                            // Leaving the parent can drop the last reference, yet
                                            // the notification after it still passes the ball, so
                                            // it is held until that post is done.
                                            ball->retain();
                                            if (coinsLevel(ball->getGameData())) {
                                                // In a coins level a small gold ball adds 1 to the
                                                // score and other kinds add nothing; elsewhere each
                                                // ball shows 100.
                                                if (ball->kindType == KIND_GOLD_SMALL)
                                                    GameHub::get()->addScore(1);
                                            } else {
                                                ball->playAddScoreAnim(100, nullptr, true);
                                            }
                                            ball->stopAllActions();
                                            ball->subClearNoti();
                                            ball->removeFromParent();
                                            eng::NotificationCenter::getInstance()->postNotification(
                                                "game_sub_drop_ball", ball);
                                            ball->release();
                                        };
                                        // Without a board there is no absorb animation, and the
                                        // closing steps run directly so that the count still ends.
                                        if (GameBoard* board = GameHub::get()->getGameBoard())
                                            board->playAbsorbBallAnim(this, absorbed);
                                        else
                                            absorbed();
                                    })));
}

void BaseBall::playSettleAnim() {
    // A leftover shooter ball bursts for the win bonus; the board counts it once it is over.
    Audio::getInstance()->playEffect("audio/p_BubbleBlast");
    onBallDestroy();
    if (csbRoot && csbRoot->existAnim("rm")) {
        eng::WeakRef<CsbNode> look(csbRoot);
        csbRoot->play("rm", false, [look](const std::string& event) {
            if (CsbNode* n = look; n && event == "finish") n->setVisible(false);
        });
    }
    if (ballSprite) ballSprite->setVisible(false);
    if (!coinsLevel(getGameData())) playAddScoreAnim(settleScore, nullptr, false);

    GameAnimUI* effects = GameHub::get()->getGameAnimUI();
    CsbNode* node = effects ? effects->getAnimNodeByType(clearAnimType) : nullptr;
    // A type without an effect node of its own gets the default clip, added to the same layer so
    // that the position conversion below holds for both.
    if (effects && !node) {
        node = CsbNode::create(kDefaultClearAnim, false);
        if (node) effects->addChild(node);
    }
    // With nothing to play, the ball reports at once; otherwise the board would go on waiting for
    // it.
    if (!node) {
        setVisible(false);
        noti()->postNotification("game_clear_settle_ball", this);
        return;
    }
    if (getParent())
        node->setPosition(effects->convertToNodeSpace(getParent()->convertToWorldSpace(getPosition())));
    const int idx = colourIndex();
    // Both parts are optional: an effect without them is played as it is.
    eng::Node* root = node->getCsbNode();
    if (eng::Node* tint = root ? root->getChildByName("bubeffect") : nullptr)
        tint->setColor((*ballColorTable)[idx]);
    if (auto* particles =
            dynamic_cast<eng::ParticleSystemQuad*>(root ? root->getChildByName("particle") : nullptr)) {
        // Grouped particles move along with their emitter. The system is restarted after the
        // colour is set, so the new burst starts in that colour.
        particles->setPositionType(eng::ParticleSystemQuad::PositionType::GROUPED);
        const eng::Color3B& c = kSettleParticleColors[idx];
        particles->setStartColor(eng::Color4F(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f));
        particles->resetSystem();
    }
    // Copied because the node has to be handed back under the type it was fetched with, even if
    // the ball has gone when the clip ends.
    const int type = clearAnimType;
    eng::WeakRef<BaseBall> self(this);
    eng::WeakRef<CsbNode> weakNode(node);
    node->play(0, false, [self, weakNode, type](const std::string& event) {
        if (event != "finish") return;
        BaseBall* ball = self;
        CsbNode* n = weakNode;
        GameAnimUI* fx = GameHub::get()->getGameAnimUI();
        // Given back only while it still hangs on the current effect layer, which may have been
        // replaced during the clip.
        if (n && fx && n->getParent() == fx) fx->recoveryAnimNodeByType(n, type);
        if (!ball) return;
        eng::NotificationCenter::getInstance()->postNotification("game_clear_settle_ball", ball);
        ball->setVisible(false);
    });
}

void BaseBall::playAddScoreAnim(int score, std::function<void()>, bool drop) {
    // Kinds above 22, the props among them, show no score of their own.
    if (kindType > 22) return;
    const int font = kindType == KIND_COLOR ? ballValue : getGameData()->getShooterColorIdx();
    if (auto* board = GameHub::get()->getGameBoard()) {
        if (auto* scores = board->getScoreUI()) scores->playAddScoreAnim(this, score, font, drop);
    }
}

void BaseBall::playBallVibrateAnim(const eng::Vec2& target, int step) {
    eng::Vec2 base;
    // A second shake during the first starts from the saved resting place and not from the
    // displaced one, so repeated hits do not push the ball out of its cell.
    if (getActionByTag(kVibrateTag)) {
        setPosition(originPosition);
        stopActionByTag(kVibrateTag);
        base = originPosition;
    } else {
        base = getPosition();
        originPosition = base;
    }
    auto shake = [step](const eng::Vec2& from, const eng::Vec2& to) {
        // Each step delays the start by 0.04 seconds, so step 2 waits 0.08 and the shake spreads
        // like a wave. A push of 10 units swings back to -6 before the ball comes to rest exactly
        // at `from`.
        auto* seq = eng::Sequence::create(
            eng::DelayTime::create(static_cast<float>(step) * 0.04f), eng::MoveTo::create(0.12f, to),
            eng::MoveTo::create(0.2f, from - (to - from) * 0.6f), eng::MoveTo::create(0.2f, from));
        seq->setTag(kVibrateTag);
        return seq;
    };
    runAction(shake(base, target));
    if (CsbNode* rope = overlays_.rope()) {
        const eng::Vec2 knotBase = rope->getPosition();
        rope->stopActionByTag(kVibrateTag);
        rope->runAction(shake(knotBase, knotBase + (target - base)));
    }
}

// Dresses a prop in the shooter with a light, built from the ball's own picture. The clip runs
// through once, then plays "show" once and loops "wait" until playClearBallAnim() takes it away.
// Needs kindType, imgPath and shooterColor to be set beforehand.
void BaseBall::initPropView() {
    if (kindType <= 22 || imgPath.empty()) return;
    waitLightCsb = CsbNode::create(kPropLightCsb, true);
    if (!waitLightCsb) return;
    for (const char* part : {"Prop_1/bub_1", "Prop_2/bub_2"}) {
        if (auto* sprite = dynamic_cast<eng::Sprite*>(waitLightCsb->getSubNode(part))) {
            if (auto* frame = get_sprite_frame("%s", imgPath.c_str())) sprite->setSpriteFrame(frame);
        }
    }
    if (eng::Node* light = waitLightCsb->getSubNode("Proplight/light")) light->setColor(shooterColor);
    addChild(waitLightCsb);
    // The callbacks are stored in the node itself, so they refer to it weakly and do not keep it
    // alive.
    eng::WeakRef<CsbNode> glow(waitLightCsb);
    waitLightCsb->setEndFrameCallback([glow]() {
        CsbNode* g = glow;
        if (!g) return;
        g->setEndFrameCallback(nullptr);
        g->play("show", false, [glow](const std::string& event) {
            if (CsbNode* n = glow; n && event == "finish") n->play("wait", true);
        });
    });
    waitLightCsb->play(0, false);
    Audio::getInstance()->playEffect("audio/e_UseProp");
}

// --- state overlays ---------------------------------------------------------------------------
// Each state of the kind word shows as an overlay, which the ball's overlays part brings in line
// with the state whenever it changes.

std::string halfColorPicture(int colour, bool blind) {
    char name[64];
    std::snprintf(name, sizeof name, "res/game/img/bubbles/%s%02d.png",
                  blind ? "halfcolorblind" : "halfcolor", colour);
    return name;
}

void BaseBall::updateLoongStateAnim() {
    overlays_.updateLoong();
}

void BaseBall::updateDefStateAnim() {
    overlays_.updateDef();
}

void BaseBall::updateRandStateAnim() {
    overlays_.updateRand();
}

void BaseBall::updateIceStateAnim() {
    overlays_.updateIce();
}

void BaseBall::updateCloudStateAnim() {
    overlays_.updateCloud();
}

void BaseBall::updateColorStateAnim() {
    overlays_.updateColor();
}

void BaseBall::updateKnotStateAnim() {
    overlays_.updateKnot();
}
