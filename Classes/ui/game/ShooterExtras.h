#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {
class Node;
}
class ShooterView;

// What the shooter adds to the plain shot cycle at a level's start and on the way: the start
// boosters chosen before the level (the energy, the light ball and the extra ring place, each an
// icon that flies to where it acts), the extra shots (+3 and +5 at the start, the +3 ball, the ad
// +5 button, a revive), each flying in with its own picture, and the tutorial hand of level 2.
// Owned by the shooter; while its start sequence runs the shooter may not act.
class ShooterExtras {
public:
    explicit ShooterExtras(ShooterView& shooter);

    // The six start-booster flags, taken from the saved state when the shooter is built.
    bool slotUse = false, energyUse = false, add3Use = false, add5Use = false, adsAdd5Use = false,
         lightUse = false;

    void playStartPropAnim();  // the level's start boosters, then its extra shots; then ready
    void insertOneStartPropAnim(eng::Node* icon);
    void finishOneStartPropAnim();
    bool isStartPropAnimPending() const { return startPropAnimPending_ > 0; }
    // The energy ball of the energy start booster is in the ring: its step of the sequence ends.
    void onEnergyBallInRing();

    void playAddPropLightAnim();
    void playAddPropAdsAdd5BallsAnim();  // the +3 / +5 / ad +5 shots of the level start
    void playAddAnim(int count);         // +n shots (revive, the +3 ball, the ad +5)
    void playAddOneAnim();
    void playAddReviveBallsAnim(const std::string& source);
    void playAddBallAnim(eng::Node* from, int count);

    void showTipHand();     // the level-2 hand over the shooter
    void onShooterReady();  // the start is over: the hand, once, in level 2
    eng::Node* getTipHand() const { return tipHand_; }

private:
    void addRingPlace();
    void flyExtraShots(eng::Node* label, int count);
    // Spark trails of the flights into the shooter: one that rides on a flying picture and, once
    // it lands, fades where it was; and one that flies a straight way on its own.
    void addFlyTrail(eng::Node* flyer);
    void dropFlyTrail(eng::Node* flyer);
    void flyTrailAlong(const eng::Vec2& from, const eng::Vec2& to, float time);

    ShooterView& shooter_;
    std::vector<eng::WeakRef<eng::Node>> startPropNodes_;
    int startPropAnimLeft_ = 0;
    int startPropAnimPending_ = 0;
    int startPropFlyIndex_ = 0;
    bool energyStartPending_ = false;  // the energy start booster's ball is on its way
    eng::WeakRef<eng::Node> tipHand_;
    bool tipHandShown_ = false;
};
