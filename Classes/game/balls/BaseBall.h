#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/InternedString.h"
#include "engine/scene/Node.h"
#include "game/balls/BallOverlays.h"
#include "game/balls/BallShooterGlow.h"
#include "game/balls/BallTypes.h"

namespace eng {
class Sprite;
}
class CsbNode;
class GameData;

// One bubble of the board, the shooter, the energy slot or the editor: a node with a kind word, a
// cell, a life count, six neighbour links and a look built from a picture or a layout. Each ball
// kind is a class derived from it, built by BallFactory from a kind word. The overlays of its
// states (BallOverlays) and the glow of the next ball to shoot (BallShooterGlow) are parts it owns;
// its hit, clear, fall and settle are its own.
// The half-colour overlay picture of a colour id (the colour-blind one when asked).
std::string halfColorPicture(int colour, bool colourBlind);

class BaseBall : public eng::Node {
public:
    // The kind type, the low six bits of the kind word; one class each.
    enum KindType : int {
        KIND_NULL = 0,
        KIND_COLOR = 1,
        KIND_LIGHTNING = 2,
        KIND_BOMB = 3,
        KIND_WOOD = 4,
        KIND_STONE = 5,
        KIND_IRON = 6,
        KIND_SPRITE = 7,
        KIND_BLACK_HOLE = 8,
        KIND_ADD3 = 9,
        KIND_ENERGY = 10,
        KIND_ALPHA = 11,
        KIND_DRAW = 12,
        KIND_TIP = 13,
        KIND_FORCE = 14,
        KIND_ARROW = 15,
        KIND_SLABSTONE = 16,
        KIND_SLABSTONE_SUB = 17,
        KIND_HELM = 18,
        KIND_GOLD_SMALL = 19,
        KIND_GOLD_BIG = 20,
        KIND_GOLD_BIG_SUB = 21,
        KIND_PROP_BOMB = 23,
        KIND_PROP_LIGHTNING = 24,
        KIND_PROP_CLEAR_COLOR = 25,
        KIND_PROP_LASER = 26,
    };
    static constexpr int kMaxKindType = 26;
    static constexpr const char* kDefaultClearAnim = "res/game/ui/Animation/ball/anim27_BallEliminate.csb";
    static constexpr const char* kDefaultClearSound = "audio/p_BubbleBlast";
    static constexpr const char* kPropLightCsb = "res/game/ui/Animation/ball/anim108_PropLight.csb";
    static constexpr const char* kShooterLightCsb = "res/game/ui/Animation/anim73_ShooterLight.csb";
    static constexpr float kLowResScale = 1.49f;
    static constexpr int kNoCellZOrder = 3300;
    static constexpr int kRaisedZOrder = 1100;
    static constexpr int kVibrateTag = 10001;  // the tag of a ball's shake action

    BaseBall();
    ~BaseBall() override;

    void removeFromParent() override;
    void onEnter() override;
    void onExit() override;
    bool init() override;

    virtual void reset() {}
    virtual void initView();
    virtual void playHitAnim();
    virtual void playClearBallAnim();
    virtual void playDropBallAnim();
    virtual void playSettleAnim();
    virtual void playAddScoreAnim(int score, std::function<void()> done, bool drop);
    virtual void playBallVibrateAnim(const eng::Vec2& target, int level);
    virtual void drop() {}
    virtual void updateView(float dt);
    virtual void forceToColorBall(int) {}

#define BALL_PAIR(Type, Name, member) \
    virtual Type get##Name() const {  \
        return member;                \
    }                                 \
    virtual void set##Name(Type v) {  \
        member = v;                   \
    }
    BALL_PAIR(bool, Check, check)
    BALL_PAIR(CsbNode*, CsbRoot, csbRoot)
    BALL_PAIR(eng::Sprite*, BallSprite, ballSprite)
    BALL_PAIR(std::string, ImgPath, imgPath)
    BALL_PAIR(std::string, CsbPath, csbPath)
    BALL_PAIR(bool, DieState, dieState)
    BALL_PAIR(bool, DieOprate, dieOprate)
    BALL_PAIR(bool, SameColorOprate, sameColorOprate)
    BALL_PAIR(bool, IsShooter, isShooter)
    virtual _Pos getPos() const {
        return pos;
    }
    virtual void setPos(_Pos p);
    void setPos(int row, int col) {
        setPos(_Pos(row, col));
    }
    BALL_PAIR(eng::Vec2, OriginPosition, originPosition)
    BALL_PAIR(bool, SupportDropClear, supportDropClear)
    BALL_PAIR(int, ClearScore, clearScore)
    BALL_PAIR(int, DropScore, dropScore)
    BALL_PAIR(int, SettleScore, settleScore)
    BALL_PAIR(bool, ColorLockState, colorLockState)
    BALL_PAIR(bool, PowerLockState, powerLockState)
    // The player's state as it is now: the configuration chain rebuilds it while balls live (the
    // editor's grid, opened during the loading screen), so a ball never keeps it.
    virtual GameData* getGameData() const;
    BALL_PAIR(bool, ShooterSelfDestroy, shooterSelfDestroy)
    BALL_PAIR(bool, Vortexing, vortexing)
    BALL_PAIR(bool, NotDropState, notDropState)
    BALL_PAIR(std::vector<_Pos>, HitPosVec, hitPosVec)
    BALL_PAIR(std::vector<_Pos>, DropPosVec, dropPosVec)
    BALL_PAIR(eng::Color3B, BallColor, ballColor)
    BALL_PAIR(int, Life, life)
    BALL_PAIR(bool, GameMode, gameMode)
    BALL_PAIR(bool, SeckillState, seckillState)
    BALL_PAIR(bool, CanForceColor, canForceColor)
    BALL_PAIR(eng::Color3B, ShooterColor, shooterColor)
    BALL_PAIR(eng::Color3B, TailColor, tailColor)
    BALL_PAIR(bool, PropHit, propHit)
    virtual int getKind() const {
        return kind;
    }
    virtual void setKind(int word);  // fills every field of the word; refreshes nothing
    virtual KindType getKindType() const {
        return kindType;
    }
    virtual void setKindType(KindType t);
    void setKindType(int t) {
        setKindType(static_cast<KindType>(t));
    }
    virtual int getBallValue() const {
        return ballValue;
    }
    virtual void setBallValue(int v);
    virtual int getLoongState() const {
        return loongState;
    }
    virtual void setLoongState(int v);
    virtual int getDefState() const {
        return defState;
    }
    virtual void setDefState(int v);
    virtual int getRandState() const {
        return randState;
    }
    virtual void setRandState(int v);
    virtual int getIceState() const {
        return iceState;
    }
    virtual void setIceState(int v);
    virtual int getCloudState() const {
        return cloudState;
    }
    virtual void setCloudState(int v);
    virtual int getColorState() const {
        return colorState;
    }
    virtual void setColorState(int v);
    virtual int getKnotState() const {
        return knotState;
    }
    virtual void setKnotState(int v);
    BALL_PAIR(std::string, ClearAnimPath, clearAnimPath)
    BALL_PAIR(CsbNode*, WaitLightCsb, waitLightCsb)
    virtual void updateValue();
    BALL_PAIR(bool, ClearState, clearState)
    BALL_PAIR(int, ClearColor, clearColor)
    BALL_PAIR(std::vector<_Pos>, EffectPosVec, effectPosVec)
    BALL_PAIR(bool, ShooterAreaState, shooterAreaState)
    BALL_PAIR(eng::Node*, ChangeNode, changeNode)
    BALL_PAIR(bool, SqueezeState, squeezeState)
    BALL_PAIR(int, LaserColorId, laserColorId)
    BALL_PAIR(KindType, CauseKindType, causeKindType)
    BALL_PAIR(bool, RecycleState, recycleState)
    BALL_PAIR(bool, Invincible, invincible)
    BALL_PAIR(float, BallRotate, ballRotate)
    BALL_PAIR(bool, IsHit, isHit)
#undef BALL_PAIR

    virtual eng::Node* getSubNode(eng::Node* node, const std::string& path);
    virtual void onBallDestroy() {}
    virtual void onMapPositionFinish(eng::Ref* object);  // the shield toggle at each turn's end
    // Bring the state's overlay in line with the state field.
    virtual void updateLoongStateAnim();
    virtual void updateDefStateAnim();
    virtual void updateRandStateAnim();
    virtual void updateIceStateAnim();
    virtual void updateCloudStateAnim();
    virtual void updateColorStateAnim();
    virtual void updateKnotStateAnim();
    // Takes an overlay away (with its "state0" when asked and it has one) and forgets it.
    virtual void removeStateNode(eng::WeakRef<CsbNode>& node, bool animated) {
        overlays_.remove(node, animated);
    }
    void onRemoveKnotFinish(eng::Ref* object) {
        overlays_.onRemoveKnotFinish(object);
    }
    // The ball's own overlay nodes (null while the state is off).
    CsbNode* getLoongNode() const {
        return overlays_.loong();
    }
    CsbNode* getDefNode() const {
        return overlays_.def();
    }
    CsbNode* getRandNode() const {
        return overlays_.rand();
    }
    CsbNode* getIceNode() const {
        return overlays_.ice();
    }
    CsbNode* getCloudNode() const {
        return overlays_.cloud();
    }
    eng::Sprite* getColorNode() const {
        return overlays_.colour();
    }
    CsbNode* getKnotNode() const {
        return overlays_.rope();
    }
    void initPropView();  // the booster ball's glow
    virtual void playSettleAnim(float dt);
    virtual void onSettleMoving(float dt);
    virtual void onDrawBallDropPath(float dt);

    // Life from the kind word: wood its hits left, others 1; hard kinds and a closed shield 101
    // (ice not counted); else one ice layer adds 1000.
    void updateLife();
    void loselife(bool force);  // one hit; read getLife() afterwards (0: destroyed)

    void updateBallLocalZOrder();
    int getClearAnimZOrder() const;
    void clearCircumBalls();  // unlinks the ball from its neighbours on both sides
    void showWaitShooterAnim(bool show);
    bool getShooterLightShown() const {
        return glow_ && glow_->isShown();
    }
    void clearAllStates();
    void updatePosLabel();

    // Neighbours indexed by CircumDir; not owning.
    BaseBall* getCircumBall(int dir) const {
        return (dir >= 0 && dir < kCircumCount) ? circumBalls[dir] : nullptr;
    }
    void setCircumBall(int dir, BaseBall* ball) {
        if (dir >= 0 && dir < kCircumCount) circumBalls[dir] = ball;
    }

    // Clear notifications posted by this ball's animations and not yet withdrawn.
    int getClearNotiCount() const {
        return clearNotiCount;
    }
    void setClearNotiCount(int n) {
        clearNotiCount = n;
    }
    int getClearAnimType() const {
        return clearAnimType;
    }
    const std::string& getClearSound() const {
        return clearSound;
    }
    float getClearDelay() const {
        return clearDelay;
    }
    int getDropMode() const {
        return dropMode;
    }
    void setDropMode(int m) {
        dropMode = m;
    }
    bool getFeedsPowerSlot() const {
        return feedsPowerSlot;
    }
    void setFeedsPowerSlot(bool f) {
        feedsPowerSlot = f;
    }

    void addClearNoti();     // posts "game_add_clear_ball" with the ball and counts it
    void subClearNoti();     // withdraws one counted clear ("game_sub_clear_ball"); nothing at 0
    void flyDotAndRemove();  // the end of a burst: the counted clear or fall ends, a dead ball hides

protected:
    friend class BallOverlays;
    friend class BallShooterGlow;

    void onUpdateBallsLife(eng::Ref*);
    int colourIndex() const;  // the colour a burst is tinted with and scored in
    void playClearScore();
    void onDropLanded();  // the fall is down: into the energy slot or the vortex
    // Shows the picture named by imgPath on the ball's sprite, when the sheet holds it.
    void applyPicture(const std::string& frameName);

    CsbNode* csbRoot = nullptr;
    eng::Sprite* ballSprite = nullptr;
    // Paths that every ball of a kind shares are kept once: a new ball copies pointers, not text.
    eng::InternedString imgPath;
    std::string csbPath;
    _Pos pos;
    eng::Vec2 originPosition;
    int clearScore = 10;
    int dropScore = 10;
    int settleScore = 0;
    std::vector<_Pos> hitPosVec;
    std::vector<_Pos> dropPosVec;
    int life = 0;
    int kind = 0;
    KindType kindType = KIND_NULL;
    int ballValue = 0;
    int loongState = 0, defState = 0, randState = 0, iceState = 0, cloudState = 0, colorState = 0,
        knotState = 0;
    eng::InternedString clearAnimPath;  // kDefaultClearAnim unless the kind says otherwise
    CsbNode* waitLightCsb = nullptr;
    int clearColor = 0;
    std::vector<_Pos> effectPosVec;
    eng::Node* changeNode = nullptr;
    int laserColorId = 2;
    KindType causeKindType = KIND_NULL;
    float ballRotate = 0.f;
    std::array<BaseBall*, kCircumCount> circumBalls{};
    // The tints by colour id: one of the shared tables (a ball keeps which, not a copy).
    const std::array<eng::Color3B, kBallColorCount>* ballColorTable = &ballColorTints();
    float clearDelay = 0.5f;
    int dropMode = 0;
    BallOverlays overlays_{*this};
    // Made the first time the ball is shown as the next to shoot, which most balls never are.
    std::unique_ptr<BallShooterGlow> glow_;
    eng::InternedString clearSound;  // kDefaultClearSound unless the kind says otherwise
    int clearNotiCount = 0;
    int clearAnimType = 0;
    // The colours and flags last, side by side: a board holds thousands of balls.
    eng::Color3B ballColor = eng::Color3B(255, 255, 255);
    eng::Color3B shooterColor = eng::Color3B(255, 255, 255);
    eng::Color3B tailColor = eng::Color3B(255, 255, 255);
    bool check = false;
    bool dieState = false;
    bool dieOprate = true;
    bool sameColorOprate = false;
    bool isShooter = false;
    bool supportDropClear = false;
    bool colorLockState = false;
    bool powerLockState = false;
    bool shooterSelfDestroy = false;
    bool vortexing = false;
    bool notDropState = false;
    bool gameMode = true;
    bool seckillState = false;
    bool canForceColor = false;
    bool propHit = false;
    bool clearState = false;
    bool shooterAreaState = false;
    bool squeezeState = false;
    bool recycleState = false;
    bool invincible = false;
    bool isHit = false;
    bool feedsPowerSlot = false;
};

// Whether `b` is a ball of kind `kind`; no ball is of any kind.
inline bool isKind(const BaseBall* b, int kind) {
    return b && b->getKindType() == kind;
}
