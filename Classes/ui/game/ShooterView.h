#pragma once

#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/balls/BaseBall.h"
#include "game/board/PlayViews.h"
#include "ui/base/BaseView.h"
#include "ui/game/ShooterAim.h"
#include "ui/game/ShooterEnergy.h"
#include "ui/game/ShooterExtras.h"
#include "ui/game/ShooterPropBall.h"
#include "ui/game/ShooterRing.h"

namespace eng {
class Touch;
class Event;
}  // namespace eng
class GameBoard;
class LaserLine;
class PowerSlotView;
class SpriteText;

// The shooter at the bottom of the play screen: which ball the next shot fires, the shots left, and
// the shot handed to the board as "shooter_shooter_ball"; when the board posts
// "shooter_create_next_ball" the ring moves on and is topped up. The board builds it and registers
// it with the game manager, which passes it the aim line's length. Its concerns are parts it owns,
// each with its own state: the ring of waiting balls (ShooterRing), touch aiming and the aim line
// (ShooterAim), the energy ball (ShooterEnergy), the booster balls (ShooterPropBall), and the start
// boosters, extra shots, revive and tutorial hand (ShooterExtras). Callers reach them through the
// calls below.
class ShooterView : public BoardShooter {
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
    SHOOTER_PAIR(int, AnimWaiting, animWaiting)
    SHOOTER_PAIR(bool, ExistEnergy, energy_->existEnergy)
    SHOOTER_PAIR(int, LaserColorId, laserColorId)
    SHOOTER_PAIR(BaseBall::KindType, LaserKindType, laserKindType)
    SHOOTER_PAIR(bool, PropSlotUseState, extras_->slotUse)
    SHOOTER_PAIR(bool, PropEnergyUseState, extras_->energyUse)
    SHOOTER_PAIR(bool, PropAdd3UseState, extras_->add3Use)
    SHOOTER_PAIR(bool, PropAdd5UseState, extras_->add5Use)
    SHOOTER_PAIR(bool, PropAdsAdd5UseState, extras_->adsAdd5Use)
    SHOOTER_PAIR(bool, PropLightUseState, extras_->lightUse)
    SHOOTER_PAIR(StateType, ShooterState, shooterState)
#undef SHOOTER_PAIR
    // The pairs the board sets or reads.
    virtual bool getOprateState() const {
        return oprateState;
    }
    void setOprateState(bool v) override {
        oprateState = v;
    }
    virtual int getLeftBalls() const {
        return leftBalls;
    }
    void setLeftBalls(int v) override {
        leftBalls = v;
    }
    virtual float getSwapAnimTime() const {
        return swapAnimTime;
    }
    void setSwapAnimTime(float v) override {
        swapAnimTime = v;
    }
    bool getWaitInsertEnergy() const override {
        return energy_->waitInsertEnergy;
    }
    virtual void setWaitInsertEnergy(bool v) {
        energy_->waitInsertEnergy = v;
    }
    BaseBall* getWaitShootingBall() const override {
        return waitShootingBall;
    }
    virtual void setWaitShootingBall(BaseBall* v) {
        waitShootingBall = v;
    }
    eng::Vec2 getTouchWp() const override {
        return touchWp;
    }
    virtual void setTouchWp(eng::Vec2 v) {
        touchWp = v;
    }
    // Set by the board; watched, not owned.
    virtual PowerSlotView* getPowerSlotView() const {
        return powerSlot;
    }
    void setPowerSlotView(BoardEnergySlot* slot) override;  // the play screen's energy slot
    virtual GameBoard* getGameBoard() const {
        return gameBoard;
    }
    void setGameBoard(GameBoard* board) override;
    int getRetainCount() const override {
        return retainCount;
    }
    void setRetainCount(int count) override;  // the counter; at 0 the ring is emptied
    std::vector<BaseBall*> getBallVec() const override {
        return ring_->balls();
    }
    virtual void setBallVec(const std::vector<BaseBall*>& ring) {
        ring_->setBalls(ring);
    }

    bool canOprate() const;  // a touch may aim and fire, or the energy slot may take a ball
    BaseBall* getShooterBall() const {
        return waitShootingBall;
    }
    BaseBall* popShooterBall(bool forSlot) override;
    void loadNextShooterBall() override;
    void createNextBall() {
        ring_->topUp();
    }
    void checkAndReplaceInvalidColorBall() {
        ring_->recolourLostColours();
    }
    void swapShooterBall() {
        ring_->swap();
    }
    void updateBallPosAnim(bool swap) {
        ring_->turn(swap);
    }
    void initBalls();
    // The energy ball the full slot made flies into the front of the ring and adds one shot.
    void addEnergyBall(BaseBall* ball) {
        energy_->addEnergyBall(ball);
    }
    void playAddEnergyBallAnim(BaseBall* ball) {
        energy_->playAddEnergyBallAnim(ball);
    }

    // Aiming (touch) and the aim line.
    void updateRadian(float dt);  // the aim step, every 1/60 s while a finger is down
    float getRadian(eng::Touch* touch, eng::Event* event);
    float aimAngleAt(const eng::Vec2& worldPoint) const {
        return aim_->aimAngleAt(worldPoint);
    }
    void updateLaserLineLength(float length);  // negative: the full default length
    float getLaserLineLength() const;
    void setNotShooter(bool notShooter) override;
    bool getNotShooter() const;
    LaserLine* getLaserLine() const {
        return aim_->getLine();
    }
    float getCurRadian() const {
        return aim_->getCurRadian();
    }
    const std::vector<float>& getRadianHistory() const {
        return aim_->getRadianHistory();
    }
    bool isTouchHolding() const {
        return aim_->isHolding();
    }
    bool isRingRotating() const {
        return ring_->isRotating();
    }
    eng::Node* getRingNode() const {
        return ringNode;
    }
    SpriteText* getRetainText() const {
        return retainText;
    }

    // Fires at an aim without a touch (tools and tests): the final prediction, then the shot when the
    // board has a landing cell. True when a ball went out.
    bool shootAt(float radian) {
        return aim_->shootAt(radian);
    }

    // The board's calls at the level's end and for its extras.
    void switchToNormalBall() override {
        prop_->switchToNormalBall();
    }
    // The booster ball of a selected booster becomes the current ball, with one shot more that its
    // shot or a cancel takes back.
    void switchToPropBall(int kind) {
        prop_->switchToPropBall(kind);
    }
    BaseBall* getPropBall() const {
        return prop_->getPropBall();
    }
    void propBallUsed(int kind) {  // posts the booster's "used" notification
        prop_->propBallUsed(kind);
    }
    void playStartPropAnim() override {  // the level's start boosters, then its extra shots; then ready
        extras_->playStartPropAnim();
    }
    void playAddBallAnim(eng::Node* from, int count) override {
        extras_->playAddBallAnim(from, count);
    }
    void playAddPropLightAnim() {
        extras_->playAddPropLightAnim();
    }
    void playAddPropAdsAdd5BallsAnim() {  // the +3 / +5 / ad +5 shots of the level start
        extras_->playAddPropAdsAdd5BallsAnim();
    }
    void playAddAnim(int count) {  // +n shots (revive, the +3 ball, the ad +5)
        extras_->playAddAnim(count);
    }
    void playAddOneAnim() {
        extras_->playAddOneAnim();
    }
    void playAddReviveBallsAnim(const std::string& source) {
        extras_->playAddReviveBallsAnim(source);
    }
    void showTipHand() {  // the level-2 hand over the shooter
        extras_->showTipHand();
    }
    bool isStartPropAnimPending() const {
        return extras_->isStartPropAnimPending();
    }
    int getWaitBallCount() const {
        return ring_->waitBallCount();
    }
    eng::Node* getTipHand() const {
        return extras_->getTipHand();
    }

    // Kept for the board's interface; they do nothing.
    void playMoveBallAnim() {}
    void updateBallRetainState() {}
    void pushNextToCurrentBall() {}
    void setLaserLinesVisible(bool) {}
    void onGameOprateFinish() {}

    // The ring's places, in shooter space, for 2, 3 or 4 places, and a place's scale.
    static eng::Vec2 ringPlace(int places, int index) {
        return ShooterRing::ringPlace(places, index);
    }
    static float placeScale(int index) {
        return ShooterRing::placeScale(index);
    }
    // Where a new ball scales in: the last place of a ring of `target` places.
    static eng::Vec2 scaleInPlace(int target) {
        return ShooterRing::scaleInPlace(target);
    }

    static constexpr float kRingRadius = ShooterRing::kRingRadius;
    static constexpr float kDeadZone = ShooterAim::kDeadZone;
    static constexpr double kLineMin = ShooterAim::kLineMin;
    static constexpr double kReleaseMin = ShooterAim::kReleaseMin;
    static constexpr double kReleaseMax = ShooterAim::kReleaseMax;
    static constexpr int kHistorySize = ShooterAim::kHistorySize;
    static constexpr int kScaleInTag = ShooterRing::kScaleInTag;
    static constexpr float kDefaultLaserLength = 3000.f;

    // What the shooter's parts share.
    ShooterRing& getRing() const {
        return *ring_;
    }
    ShooterExtras& getExtras() const {
        return *extras_;
    }
    eng::Node* ballLayer() const;  // where the ring's and the booster's balls live
    bool fire();                   // the shot of the current ball; true when a ball went out
    void setPropBarEnabled(bool enabled);
    void offerColorBlind();  // the colour-blind offer of a first level, once
    void redrawAim() {       // a held aim takes a new current ball
        aim_->redraw();
    }

private:
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onCheckOprateState(float dt);
    void onCreateNewShooterBall(eng::Ref*);
    void onSlotSwallowRequest(eng::Ref*) {
        energy_->onSlotSwallowRequest();
    }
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
    void onPropCanceled(eng::Ref*) {
        prop_->cancel();
    }
    void onShooterReadyFinish(eng::Ref*);
    void showRemainBanner();

    float shooterSpeed = 10.f;
    bool oprateState = true;
    int animWaiting = 0;
    int retainCount = 0;
    int leftBalls = 0;
    float swapAnimTime = 0.15f;
    eng::WeakRef<BaseBall> waitShootingBall;
    int laserColorId = 1;
    BaseBall::KindType laserKindType = BaseBall::KIND_NULL;
    eng::Vec2 touchWp;
    StateType shooterState = STATE_NONE;
    eng::WeakRef<PowerSlotView> powerSlot;
    eng::WeakRef<GameBoard> gameBoard;
    eng::WeakRef<eng::Node> ringNode;
    eng::WeakRef<SpriteText> retainText;

    std::unique_ptr<ShooterRing> ring_;
    std::unique_ptr<ShooterAim> aim_;
    std::unique_ptr<ShooterEnergy> energy_;
    std::unique_ptr<ShooterPropBall> prop_;
    std::unique_ptr<ShooterExtras> extras_;
};
