#pragma once

#include <vector>

#include "game/board/PlayViews.h"

class BaseBall;
class GameBoard;

class CsbNode;

namespace eng {
class ParticleSystemQuad;
class Sprite;
}  // namespace eng

// The energy slot of the play screen: cleared and fallen balls charge it; full, it hands the
// shooter the energy ball. Every change of its state is posted as "game_update_energy_state".
//
// Energy is kept three ways on a 0..100 scale: committed (already earned, decides "full"), pending
// (arrived but not yet poured into the fill) and shown (what the fill draws, rising 2 a frame).
// Every flight and the pour itself raise "game_add_drop_ball" (or the clear counter for a fed ring
// ball) and lower it when they end, so the board's turn never ends under a running charge.
class PowerSlotView : public BoardEnergySlot {
public:
    static PowerSlotView* create();
    PowerSlotView();
    ~PowerSlotView() override;

    void onInitView() override;
    void onInitListners() override;

    void chargeFullPower() override;
    bool fill() const override { return committedEnergy_ >= kFull; }
    bool getOriginVisible() const override { return originVisible_; }
    // Commits charge; false, with nothing changed, when the level is over, the slot hidden or full.
    bool hasSwallow(float amount) override;
    // A cleared ball's dot flies into the slot, worth 10 when the bomb booster cleared it, else 1.
    void swallowClearDot(eng::Node* ball, bool bomb) override;
    void hideSlot() override;
    void showSlot() override;
    bool isVisible() const override;
    void setVisible(bool visible) override;
    // The board and the shooter are the ones registered with GameMgr, which forgets each as it
    // goes; the slot keeps no pointer of its own to either.
    void setGameBoard(GameBoard*) override {}
    void setShooterView(BoardShooter*) override {}
    float getEnergy() const { return committedEnergy_; }
    float getPendingCharge() const { return pendingCharge_; }
    float getShownEnergy() const { return shownEnergy_; }
    bool isCharging() const { return charging_; }
    bool getAddEnergyBalling() const { return addEnergyBalling_; }
    int getDotsInFlight() const { return dotsInFlight_; }
    virtual int getWait() const { return wait_; }  // below 1 the shooter may act
    void showTipHand(bool show);
    bool isTipHandShown() const;

    // Energy that has arrived: it waits in the pending amount and pours into the fill each frame.
    void addArrivedCharge(float amount);
    void updateCharge(float dt);
    void playFullAnim();
    void onAddEngeryBallFinish();  // the energy ball is in the ring: the slot starts empty again
    void onSlotTapped();           // a tap on the slot feeds it the shooter's current ball

    // The dots' pools: a dot taken is shown (a new one is made when the pool is empty); one given
    // back is hidden and waits for the next flight.
    eng::ParticleSystemQuad* popEneryDot();
    eng::ParticleSystemQuad* popPropBombDot();
    void pushEneryDot(eng::ParticleSystemQuad* dot);
    void pushPropBombDot(eng::ParticleSystemQuad* dot);
    size_t getIdleEneryDots() const { return energyDots_.size(); }
    size_t getIdlePropBombDots() const { return bombDots_.size(); }
    void onPreLoad(float dt);  // makes one dot of each kind a tick until thirty wait

    CsbNode* getSlotNode() const { return slotNode_; }
    CsbNode* getLightNode() const { return lightNode_; }
    CsbNode* getWhirlNode() const { return whirlNode_; }
    CsbNode* getFullNode() const { return fullNode_; }
    eng::Sprite* getFillSprite() const { return fillSprite_; }

    static constexpr float kFull = 100.f;
    static constexpr float kChargePerFrame = 2.f;
    static constexpr float kFedBallEnergy = 18.f;
    static constexpr size_t kPreloadedDots = 30;

private:
    void postState();
    void startCharge();
    void stopCharge();
    void updateFill();
    void onFullAnimFinish();
    void flashLight();
    void playOnce(CsbNode* node);  // shows it, plays it once and hides it again at "finish"
    void giveTail(BaseBall* ball);
    void showHandIfOneFeedFills(float level);
    void onSwallowShooterBall(eng::Ref* ball);
    void onSwallowDropBall(eng::Ref* ball);
    void onShowEnergySlot(eng::Ref*) { showSlot(); }
    void onSwallowClearDot(eng::Ref* ball) { swallowClearDot(dynamic_cast<eng::Node*>(ball), false); }
    void onSwallowClearDot10(eng::Ref* ball) { swallowClearDot(dynamic_cast<eng::Node*>(ball), true); }
    void onReviveFinish(eng::Ref*);
    void onHandMayShow(eng::Ref*) { showHandIfOneFeedFills(committedEnergy_); }
    void onHandHide(eng::Ref*) { showTipHand(false); }

    float committedEnergy_ = 0.f;
    float pendingCharge_ = 0.f;
    float shownEnergy_ = 0.f;
    bool charging_ = false;
    bool addEnergyBalling_ = false;
    bool fullAnimRunning_ = false;
    int dotsInFlight_ = 0;
    int wait_ = 0;
    int levelId_ = 0;
    bool originVisible_ = false;
    CsbNode* slotNode_ = nullptr;  // the container the player sees; hidden while the slot is
    eng::Sprite* fillSprite_ = nullptr;
    eng::Node* handNode_ = nullptr;
    CsbNode* lightNode_ = nullptr;
    CsbNode* whirlNode_ = nullptr;
    CsbNode* fullNode_ = nullptr;
    std::vector<eng::ParticleSystemQuad*> energyDots_;  // idle dots, children of the slot
    std::vector<eng::ParticleSystemQuad*> bombDots_;
    size_t preloaded_ = 0;
};
