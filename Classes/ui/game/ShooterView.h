#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "game/balls/BaseBall.h"
#include "ui/base/BaseView.h"

namespace eng {
class Touch;
class Event;
}  // namespace eng
class GameBoard;
class LaserLine;
class PowerSlotView;
class SpriteText;

// The shooter at the bottom of the play screen: the ring of waiting balls (2 places, 3 with an
// energy ball), which ball the next shot fires, the shots left, touch aiming with the aim line, the
// swap on a tap and the shot on release, handed to the board as "shooter_shooter_ball". When the
// board posts "shooter_create_next_ball" the ring moves on and is topped up. The board builds it and
// registers it with the game manager, which passes it the aim line's length.
class ShooterView : public BaseView {
public:
    enum StateType : int { STATE_NONE = 0, STATE_SWAP = 2, STATE_AIM = 3, STATE_READY = 6 };

    static ShooterView* create();
    ShooterView();
    ~ShooterView() override;

    void setVisible(bool visible) override { eng::Node::setVisible(visible); }
    void onInitView() override;
    void onInitListners() override;
    void onEnterView() override;
    void onExitView() override;

#define SHOOTER_PAIR(Type, Name, member) \
    virtual Type get##Name() const {     \
        return member;                   \
    }                                    \
    virtual void set##Name(Type v) {     \
        member = v;                      \
    }
    SHOOTER_PAIR(float, ShooterSpeed, shooterSpeed)
    SHOOTER_PAIR(bool, OprateState, oprateState)
    SHOOTER_PAIR(int, AnimWaiting, animWaiting)
    SHOOTER_PAIR(int, LeftBalls, leftBalls)
    SHOOTER_PAIR(float, SwapAnimTime, swapAnimTime)
    SHOOTER_PAIR(bool, ExistEnergy, existEnergy)
    SHOOTER_PAIR(bool, WaitInsertEnergy, waitInsertEnergy)
    SHOOTER_PAIR(BaseBall*, WaitShootingBall, waitShootingBall)
    SHOOTER_PAIR(int, LaserColorId, laserColorId)
    SHOOTER_PAIR(BaseBall::KindType, LaserKindType, laserKindType)
    SHOOTER_PAIR(eng::Vec2, TouchWp, touchWp)
    SHOOTER_PAIR(bool, PropSlotUseState, propSlotUse)
    SHOOTER_PAIR(bool, PropEnergyUseState, propEnergyUse)
    SHOOTER_PAIR(bool, PropAdd3UseState, propAdd3Use)
    SHOOTER_PAIR(bool, PropAdd5UseState, propAdd5Use)
    SHOOTER_PAIR(bool, PropAdsAdd5UseState, propAdsAdd5Use)
    SHOOTER_PAIR(bool, PropLightUseState, propLightUse)
    SHOOTER_PAIR(StateType, ShooterState, shooterState)
    SHOOTER_PAIR(PowerSlotView*, PowerSlotView, powerSlot)
    SHOOTER_PAIR(GameBoard*, GameBoard, gameBoard)
#undef SHOOTER_PAIR
    virtual int getRetainCount() const {
        return retainCount;
    }
    virtual void setRetainCount(int count);  // the counter; at 0 the ring is emptied
    virtual std::vector<BaseBall*> getBallVec() const {
        return ballVec;
    }
    virtual void setBallVec(const std::vector<BaseBall*>& ring) {
        ballVec = ring;
    }

    bool canOprate() const;  // a touch may aim and fire, or the energy slot may take a ball
    BaseBall* getShooterBall() const {
        return waitShootingBall;
    }
    BaseBall* popShooterBall(bool forSlot);
    void loadNextShooterBall();
    void createNextBall();
    void checkAndReplaceInvalidColorBall();
    void swapShooterBall();
    void updateBallPosAnim(bool swap);
    void initBalls();
    // The energy ball the full slot made flies into the front of the ring and adds one shot.
    void addEnergyBall(BaseBall* ball);
    void playAddEnergyBallAnim(BaseBall* ball);

    // Aiming (touch) and the aim line.
    void updateRadian(float dt);  // the aim step, every 1/60 s while a finger is down
    float getRadian(eng::Touch* touch, eng::Event* event);
    float aimAngleAt(const eng::Vec2& worldPoint) const;  // 0 below the dead zone
    void updateLaserLineLength(float length);             // negative: the full default length
    float getLaserLineLength() const;
    void setNotShooter(bool notShooter);
    bool getNotShooter() const;
    LaserLine* getLaserLine() const {
        return laserLine;
    }
    float getCurRadian() const {
        return curRadian;
    }
    const std::vector<float>& getRadianHistory() const {
        return radianHistory;
    }
    bool isTouchHolding() const {
        return touchHolding;
    }
    bool isRingRotating() const {
        return ringRotating;
    }
    eng::Node* getRingNode() const {
        return ringNode;
    }
    SpriteText* getRetainText() const {
        return retainText;
    }

    // Fires at an aim without a touch (tools and tests): the final prediction, then the shot when the
    // board has a landing cell. True when a ball went out.
    bool shootAt(float radian);

    // The board's calls at the level's end and for its extras.
    void switchToNormalBall();
    // The booster ball of a selected booster becomes the current ball, with one shot more that its
    // shot or a cancel takes back.
    void switchToPropBall(int kind);
    BaseBall* getPropBall() const {
        return propBall;
    }
    void propBallUsed(int kind);  // posts the booster's "used" notification
    void playStartPropAnim();     // the level's start boosters, then its extra shots; then ready
    void playAddBallAnim(eng::Node* from, int count);
    void playAddPropLightAnim();
    void playAddPropAdsAdd5BallsAnim();  // the +3 / +5 / ad +5 shots of the level start
    void playAddAnim(int count);         // +n shots (revive, the +3 ball, the ad +5)
    void playAddOneAnim();
    void playAddReviveBallsAnim(const std::string& source);
    void showTipHand();  // the level-2 hand over the shooter
    bool isStartPropAnimPending() const {
        return startPropAnimPending > 0;
    }
    int getWaitBallCount() const {
        return waitBallCount;
    }
    eng::Node* getTipHand() const {
        return tipHandNode;
    }

    // Kept for the board's interface; they do nothing.
    void playMoveBallAnim() {}
    void updateBallRetainState() {}
    void pushNextToCurrentBall() {}
    void setLaserLinesVisible(bool) {}
    void onGameOprateFinish() {}

    // The ring's places, in shooter space, for 2, 3 or 4 places, and a place's scale.
    static eng::Vec2 ringPlace(int places, int index);
    static float placeScale(int index) {
        return 1.f - 0.15f * static_cast<float>(index);
    }
    // Where a new ball scales in: the last place of a ring of `target` places.
    static eng::Vec2 scaleInPlace(int target);

    static constexpr float kRingRadius = 60.f;
    static constexpr float kDeadZone = 65.f;  // above the aim origin, itself the ring radius above the centre
    static constexpr double kLineMin = 0.3490658529996091;      // 20 degrees: the line shows above
    static constexpr double kReleaseMin = 0.17453292519943295;  // 10 degrees: a release fires above
    static constexpr double kReleaseMax = 2.9670597283903604;   // 170 degrees
    static constexpr int kHistorySize = 7;
    static constexpr int kScaleInTag = 7301;
    static constexpr float kDefaultLaserLength = 3000.f;

private:
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    bool fire();  // true when a ball went out
    void onCheckOprateState(float dt);
    void onCreateNewShooterBall(eng::Ref*);
    void onSlotSwallowRequest(eng::Ref*);
    void onAddThreeBall(eng::Ref*);
    void onUseGoldRevive(eng::Ref*);
    void onWatchAdsRevive(eng::Ref*);
    void onPropBombSel(eng::Ref*) {
        switchToPropBall(BaseBall::KIND_PROP_BOMB);
    }
    void onPropLightingSel(eng::Ref*) {
        switchToPropBall(BaseBall::KIND_PROP_LIGHTNING);
    }
    void onPropClearColorSel(eng::Ref*) {
        switchToPropBall(BaseBall::KIND_PROP_CLEAR_COLOR);
    }
    void onPropLaserSel(eng::Ref*) {
        switchToPropBall(BaseBall::KIND_PROP_LASER);
    }
    void onPropCanceled(eng::Ref*);
    void onShooterReadyFinish(eng::Ref*);
    void insertOneStartPropAnim(eng::Node* icon);
    void finishOneStartPropAnim();
    void addRingPlace();
    void flyExtraShots(eng::Node* label, int count);
    // Spark trails of the flights into the shooter: one that rides on a flying picture and, once
    // it lands, fades where it was; and one that flies a straight way on its own.
    void addFlyTrail(eng::Node* flyer);
    void dropFlyTrail(eng::Node* flyer);
    void flyTrailAlong(const eng::Vec2& from, const eng::Vec2& to, float time);
    void refillRing();
    void setPropBarEnabled(bool enabled);
    void showRemainBanner();
    void offerColorBlind();
    bool isPropBall(const BaseBall* ball) const;
    void clearScaleInMarker(BaseBall* ball);
    void removeRingBall(BaseBall* ball);
    void onEnergyBallArrived(BaseBall* ball);
    eng::Node* ballLayer() const;

    float shooterSpeed = 10.f;
    bool oprateState = true;
    int animWaiting = 0;
    int retainCount = 0;
    int leftBalls = 0;
    float swapAnimTime = 0.15f;
    std::vector<BaseBall*> ballVec;  // the ring; entries may be empty; the balls are the layout's children
    bool existEnergy = false;
    bool waitInsertEnergy = false;
    BaseBall* waitShootingBall = nullptr;
    int laserColorId = 1;
    BaseBall::KindType laserKindType = BaseBall::KIND_NULL;
    eng::Vec2 touchWp;
    bool propSlotUse = false, propEnergyUse = false, propAdd3Use = false, propAdd5Use = false,
         propAdsAdd5Use = false, propLightUse = false;
    StateType shooterState = STATE_NONE;
    PowerSlotView* powerSlot = nullptr;
    GameBoard* gameBoard = nullptr;

    int waitBallCount = 2;
    bool ringRotating = false;
    int ringMovesLeft = 0;
    int scaleInCount = 0;
    bool touchHolding = false;
    BaseBall* propBall = nullptr;
    eng::Node* ringNode = nullptr;
    SpriteText* retainText = nullptr;
    LaserLine* laserLine = nullptr;
    float curRadian = 0.f;
    float lastRadian = 0.f;
    std::vector<float> radianHistory;
    std::vector<eng::Vec2> touchHistory;
    int startPropAnimPending = 0;
    int startPropAnimLeft = 0;
    int startPropFlyIndex = 0;
    bool energyStartPending = false;  // the energy start booster's ball is on its way
    std::vector<eng::Node*> startPropNodes;
    bool reviveByCoins = false;
    eng::Node* tipHandNode = nullptr;
    bool tipHandShown = false;
};
