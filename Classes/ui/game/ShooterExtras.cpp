/*
 * Runs the shooter's animated additions as chains of callbacks, so a branch that drops out early
 * must still close its own step. playStartPropAnim() sends the booster icons off and
 * finishOneStartPropAnim() counts them down; the last one hands over to
 * playAddPropAdsAdd5BallsAnim(), which gives the extra shots, opens touch again and posts the
 * ready notifications. startPropAnimLeft_ counts the icons still to finish, while
 * startPropAnimPending_ covers the extra-shot phase as well. Shots won later go through
 * playAddAnim(), which raises the shot count first and then refills the ring.
 */
#include "ui/game/ShooterExtras.h"

#include <memory>

#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/Random.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "ui/game/PowerSlotView.h"
#include "ui/game/PropConfig.h"
#include "ui/game/ShooterRing.h"
#include "ui/game/ShooterView.h"
#include "utils/Audio.h"
#include "utils/Global_Func.h"

namespace {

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
// Height above the shooter's origin for the icons and the +n label, and the start of flights that
// have no source node.
constexpr float kStartIconY = 350.f;
constexpr float kStartIconGap = 150.f;

bool gameOver() {
    return GameData::getInstance(false)->getIsGameOver();
}

// Null when the effect cannot be built; the callers then go on without sparks. The seed rises with
// each trail made, so two trails in the air together do not share one.
eng::ParticleSystemQuad* makeFlyTrail() {
    // Its sparks draw from a stream of their own: the flights must not change the game's next balls.
    static uint32_t seeds = 0;
    auto* trail = eng::ParticleSystemQuad::create(kFlyTrailFile);
    if (trail) trail->setOwnRandomSeed(++seeds);
    return trail;
}

}  // namespace

ShooterExtras::ShooterExtras(ShooterView& shooter) : shooter_(shooter) {}

// --- start boosters ---------------------------------------------------------------------------------

void ShooterExtras::playStartPropAnim() {
    // Once a level: a second call while the sequence runs would lose the steps still to finish.
    if (startPropAnimPending_ > 0) return;
    GameData* data = GameData::getInstance(false);
    const int level = data->getCurLevelId();
    // Touch stays closed through the icons and the extra shots. With no shots to add
    // playAddPropAdsAdd5BallsAnim() opens it, otherwise the last landing in flyExtraShots() does.
    GameHub::get()->forbidTouch(true);
    startPropAnimLeft_ = 0;
    startPropAnimPending_ = 0;
    startPropFlyIndex_ = 0;
    startPropNodes_.clear();
    struct Step {
        int id;
        bool* flag;
    };
    // Energy, light ball, then slot: the order their icons stand and fly in.
    for (const Step& step : {Step{PropId::kEnergy, &energyUse}, Step{PropId::kLightBall, &lightUse},
                             Step{PropId::kSlot, &slotUse}}) {
        // The choice is read and cleared before the unlock check, so a booster below its unlock
        // level is dropped here and does not turn up again on a later call.
        const bool chosen = *step.flag;
        *step.flag = false;
        if (!chosen || level < data->getPropUnlockLvById(step.id)) continue;
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "res/dialog/nextlevel/plist/next.plist");
        CsbNode* icon = CsbNode::create(kStartPropCsb, false);
        // An icon that cannot be built is not counted, so the sequence does not wait for a step
        // that will not end.
        if (!icon) continue;
        if (auto* sp = dynamic_cast<eng::Sprite*>(icon->getSubNode("sp")))
            if (eng::SpriteFrame* frame =
                    get_sprite_frame("res/dialog/nextlevel/img/top_prop_%d.png", step.id))
                sp->setSpriteFrame(frame);
        // The tag carries the booster's id to the second loop, which picks the flight by it.
        icon->setTag(step.id);
        shooter_.addChild(icon, 100);
        insertOneStartPropAnim(icon);
    }
    // The icons are placed in a second loop because centring the row needs the final number of
    // them.
    const int n = startPropAnimLeft_;
    if (n < 1) {
        playAddPropAdsAdd5BallsAnim();
        return;
    }
    for (int i = 0; i < n; ++i) {
        eng::Node* icon = startPropNodes_[i];
        if (!icon) continue;
        // Centres the row on the shooter: three icons stand at -150, 0 and 150, two at -75 and 75,
        // a single one at 0.
        icon->setPosition(-(n - 1) * kStartIconGap / 2.f + kStartIconGap * i, kStartIconY);
        icon->setScale(0.1f);
        // The waits are 0.32, 0.62 and 0.92 seconds, so an icon leaves 0.3 seconds after the one
        // before it, just as that one's 0.32-second flight is ending.
        const float wait = 0.32f + 0.3f * static_cast<float>(startPropFlyIndex_++);
        eng::FiniteTimeAction* act = nullptr;
        switch (icon->getTag()) {
            case PropId::kEnergy: {
                PowerSlotView* slot = shooter_.getPowerSlotView();
                // The slot and the icons need not share a parent, so the slot's origin goes
                // through world space into the shooter's own coordinates, where the icon moves.
                const eng::Vec2 to =
                    slot ? shooter_.convertToNodeSpace(slot->convertToWorldSpace(eng::Vec2(0.f, 0.f)))
                         : eng::Vec2();
                act = eng::Sequence::create(
                    eng::CallFunc::create(
                        [this, icon, to] { flyTrailAlong(icon->getPosition(), to, 0.32f); }),
                    eng::Spawn::create(eng::ScaleTo::create(0.32f, 0.001f), eng::MoveTo::create(0.32f, to)),
                    eng::CallFunc::create([this, icon] {
                        icon->removeFromParent();
                        PowerSlotView* powerSlot = shooter_.getPowerSlotView();
                        // After a game over, or without a slot, no energy ball will come to call
                        // onEnergyBallInRing(), so the step closes itself below. Otherwise both
                        // marks are set before playFullAnim(), so they already stand however soon
                        // the ball arrives.
                        if (powerSlot && !gameOver()) {
                            // Its step ends when the slot's energy ball is in the ring.
                            energyStartPending_ = true;
                            shooter_.setWaitInsertEnergy(true);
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
                                                // The icon goes along with the notification, so it
                                                // is only hidden at first and stays in the scene for
                                                // half a second more before it is removed and the
                                                // step ends.
                                                shooter_.postNoti("noti_game_add_lightball", icon);
                                                delay_func(
                                                    [this, icon] {
                                                        icon->removeFromParent();
                                                        finishOneStartPropAnim();
                                                    },
                                                    0.5f, &shooter_);
                                            }));
                break;
            // The extra ring place: its icon flies to the shooter's origin, the centre of the
            // ring, and addRingPlace() closes the step.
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
        // The icon pops up from 0.1 over 1.2 to full size in 0.32 seconds, stands for its wait and
        // only then flies.
        icon->runAction(eng::Sequence::create(eng::ScaleTo::create(0.24f, 1.2f),
                                              eng::ScaleTo::create(0.08f, 1.f), eng::DelayTime::create(wait),
                                              act));
    }
}

// Registers one step of the start sequence. Both counters rise together, and each step must reach
// finishOneStartPropAnim() once: a missing call would leave touch closed and the extra shots not
// given.
void ShooterExtras::insertOneStartPropAnim(eng::Node* icon) {
    startPropNodes_.push_back(icon);
    ++startPropAnimLeft_;
    ++startPropAnimPending_;
}

// Closes one step; with three boosters the third call takes the count from 1 to 0 and starts the
// extra shots. A call with nothing left is ignored, so a stray one cannot start them a second
// time.
void ShooterExtras::finishOneStartPropAnim() {
    if (startPropAnimLeft_ <= 0) return;
    --startPropAnimLeft_;
    if (startPropAnimPending_ > 0) --startPropAnimPending_;
    if (startPropAnimLeft_ == 0) playAddPropAdsAdd5BallsAnim();
}

void ShooterExtras::onEnergyBallInRing() {
    // Only the energy start booster's ball ends a start step; later energy balls are the slot's own.
    if (!energyStartPending_) return;
    // Cleared before the step is closed: a further energy ball that arrives while another icon is
    // still on its way must not close that icon's step.
    energyStartPending_ = false;
    finishOneStartPropAnim();
}

void ShooterExtras::playAddPropLightAnim() {
    // The light ball's own step of the start sequence, for a caller outside it.
    shooter_.postNoti("noti_game_add_lightball", &shooter_);
}

// Adds the place at once, then closes the step when the light over the ring has gone, 0.3 seconds
// standing and 0.2 fading. Without the light there is nothing to wait for and the step closes
// immediately.
void ShooterExtras::addRingPlace() {
    Audio::getInstance()->playEffect("audio/e_slot_add");
    shooter_.getRing().addPlace();
    CsbNode* light = CsbNode::create(kSlotLightCsb, false);
    if (!light) {
        finishOneStartPropAnim();
        return;
    }
    shooter_.addChild(light, 100);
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

// --- extra shots ----------------------------------------------------------------------------------

void ShooterExtras::playAddPropAdsAdd5BallsAnim() {
    GameHub::get()->forbidTouch(true);
    // The boosters add up: +3 alone gives 3, +3 with the ad's +5 gives 8, and all three give 13.
    const int count = (adsAdd5Use ? 5 : 0) + (add3Use ? 3 : 0) + (add5Use ? 5 : 0);
    // Cleared as soon as they are summed, so one choice pays out once even if this runs again.
    adsAdd5Use = add3Use = add5Use = false;
    // Nothing to fly in, so the start ends here, with the same touch release and notifications
    // that the last landing would send.
    if (count < 1) {
        GameHub::get()->forbidTouch(false);
        shooter_.postNoti("noti_shooter_ready_finish");
        shooter_.postNoti("forbid_oprate_end");
        return;
    }
    // The icons have brought this down to 0 by now. The extra step keeps isStartPropAnimPending()
    // true until the last ball has landed.
    ++startPropAnimPending_;
    CsbNode* label = CsbNode::create(kAddShotsCsb, false);
    // Passing the shooter itself stands for "no label": flyExtraShots() then takes the fixed start
    // height and has nothing to dismiss.
    if (!label) {
        flyExtraShots(&shooter_, count);
        return;
    }
    label->setPosition(0.f, kStartIconY);
    shooter_.addChild(label, 100);
    if (auto* text = dynamic_cast<eng::ui::Text*>(label->getSubNode("root/txt")))
        text->setString("+" + std::to_string(count));
    // Kept inside the callback, so a repeated "fly_balls" event does not launch the balls twice.
    bool flown = false;
    label->play("show", false, [this, label, count, flown](const std::string& event) mutable {
        if (event != "fly_balls" || flown) return;
        flown = true;
        flyExtraShots(label, count);
    });
}

void ShooterExtras::flyExtraShots(eng::Node* label, int count) {
    eng::Node* shooter = &shooter_;
    const eng::Vec2 from = label == shooter ? eng::Vec2(0.f, kStartIconY) : label->getPosition();
    // Shared by the callbacks of all the balls, which run long after this method has returned.
    auto arrived = std::make_shared<int>(0);
    for (int i = 0; i < count; ++i) {
        eng::Sprite* ball = eng::Sprite::createWithSpriteFrameName(kExtraShotPicture);
        // A missing picture gives an empty sprite instead of no ball, because the shot is added by
        // the ball's own landing.
        if (!ball) ball = eng::Sprite::create();
        ball->setPosition(from);
        ball->setVisible(false);
        shooter_.addChild(ball, 99);
        // Even balls swing to the right and odd ones to the left, up to 100 sideways, and come to
        // rest between 120 and 230 above the shooter.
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
        // The label goes when the last ball sets off, not when it lands. Without a "leave"
        // animation there would be no "finish" event to remove it, so it is then taken away
        // directly.
        const bool last = i == count - 1;
        ball->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.15f * static_cast<float>(i)), eng::Show::create(),
            eng::CallFunc::create([this, ball] { addFlyTrail(ball); }),
            eng::CallFunc::create([shooter, label, last] {
                if (!last || label == shooter) return;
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
                // The trail has to come off before the ball is removed, or it would vanish
                // together with the ball.
                dropFlyTrail(ball);
                ball->removeFromParent();
                // Landings are counted, and the one that completes the count ends the start. The
                // ready notification goes out while the step is still pending; "forbid_oprate_end"
                // follows once it is closed.
                if (++*arrived < count) return;
                GameHub::get()->forbidTouch(false);
                shooter_.postNoti("noti_shooter_ready_finish");
                if (startPropAnimPending_ > 0) --startPropAnimPending_;
                shooter_.postNoti("forbid_oprate_end");
            })));
    }
}

void ShooterExtras::addFlyTrail(eng::Node* flyer) {
    // The name marks a flyer that already has its trail, so a second call adds no other.
    if (!flyer || flyer->getChildByName(kFlyTrailName)) return;
    eng::ParticleSystemQuad* trail = makeFlyTrail();
    if (!trail) return;
    trail->setName(kFlyTrailName);
    const eng::Size size = flyer->getContentSize();
    // The middle of the picture, as child positions count from its lower left corner; the negative
    // order draws the sparks behind it.
    trail->setPosition(size.width / 2.f, size.height / 2.f);
    flyer->addChild(trail, -1);
}

void ShooterExtras::dropFlyTrail(eng::Node* flyer) {
    auto* trail =
        flyer ? dynamic_cast<eng::ParticleSystemQuad*>(flyer->getChildByName(kFlyTrailName)) : nullptr;
    if (!trail) return;
    // Left where it was, the trail fades out behind the landed picture and then goes.
    trail->setName("");
    // Moved to the shooter first, so that the sparks already in the air outlive the flyer.
    // Emission stops after that, and the trail removes itself once they have died out.
    changeParentNode(trail, &shooter_, 98);
    trail->stopSystem();
    trail->setAutoRemoveOnFinish(true);
}

// A trail with its own movement, for the icons: they shrink to almost nothing on the way, and a
// trail hung on them would sit under that same scale. The caller passes the icon's flight time to
// keep the two together.
void ShooterExtras::flyTrailAlong(const eng::Vec2& from, const eng::Vec2& to, float time) {
    eng::ParticleSystemQuad* trail = makeFlyTrail();
    if (!trail) return;
    trail->setPosition(from);
    trail->setAutoRemoveOnFinish(true);
    shooter_.addChild(trail, 99);
    trail->runAction(eng::Sequence::create(eng::MoveTo::create(time, to),
                                           eng::CallFunc::create([trail] { trail->stopSystem(); })));
}

void ShooterExtras::playAddOneAnim() {
    // The shot is counted even when there is no counter text to animate.
    shooter_.setRetainCount(shooter_.getRetainCount() + 1);
    SpriteText* counter = shooter_.getRetainText();
    if (!counter) return;
    // A pulse cut short would leave the text enlarged, so the scale goes back to 1 before the next
    // one starts.
    counter->stopAllActions();
    counter->setScale(1.f);
    counter->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.05f, 1.2f), eng::ScaleTo::create(0.03f, 1.f)));
}

void ShooterExtras::playAddAnim(int count) {
    if (count <= 0) return;
    // Remembered now, because the count will have risen by the time the animation ends, and the
    // release in finish() must match the hold posted here.
    const bool noShotLeft = shooter_.getRetainCount() < 1;
    // Holds the board's turn: with no shot left it would end the level while the shots arrive.
    if (noShotLeft) shooter_.postNoti("game_add_clear_ball");
    Audio::getInstance()->playEffect("audio/p_AddBubble");
    if (SpriteText* counter = shooter_.getRetainText()) {
        counter->stopAllActions();
        counter->runAction(eng::Sequence::create(eng::FadeOut::create(0.5f), eng::FadeIn::create(0.5f)));
    }
    // Runs when the animation ends, or directly when there is none, so the shots are given either
    // way. The count must rise before refill(), which puts no more balls in the ring than there
    // are shots left: at 0 shots it would add none.
    auto finish = [this, count, noShotLeft](CsbNode* anim) {
        shooter_.setRetainCount(shooter_.getRetainCount() + count);
        shooter_.setOprateState(true);
        if (noShotLeft)
            delay_func(
                [] { eng::NotificationCenter::getInstance()->postNotification("game_sub_clear_ball"); }, 1.f,
                &shooter_);
        shooter_.getRing().refill();
        if (count == 3) shooter_.postNoti("game_sub_drop_ball", &shooter_);
        if (anim) anim->removeFromParent();
    };
    CsbNode* anim = CsbNode::create(kPlusCsb, false);
    if (!anim) {
        finish(nullptr);
        return;
    }
    shooter_.addChild(anim, 100);
    if (auto* num = dynamic_cast<eng::ui::Text*>(anim->getSubNode("root/num")))
        num->setString(std::to_string(count));
    // Lets one "finish" through, as a second would add the shots again and touch an animation
    // already removed.
    bool done = false;
    anim->play(0, false, [finish, anim, done](const std::string& event) mutable {
        if (event != "finish" || done) return;
        done = true;
        finish(anim);
    });
}

void ShooterExtras::playAddReviveBallsAnim(const std::string& source) {
    // Checked before anything is recorded, so a shooter without its counter does not use up a
    // revive.
    SpriteText* counter = shooter_.getRetainText();
    if (!counter) return;
    GameData* data = GameData::getInstance(false);
    const LevelData* level = data->getLevelData();
    // Coin levels are left out of the tally by source, but the revive count of the current game
    // rises in every level.
    if (!level || level->targetType != LEVEL_TARGET_COINS) data->addReviveCnt(source);
    data->setCurGameReviveCnt(data->getCurGameReviveCnt() + 1);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    CsbNode* anim = scene ? CsbNode::create(kReviveCsb, false) : nullptr;
    // Without the banner the revive takes effect at once, with the same three calls that its end
    // would make.
    if (!anim) {
        shooter_.setOprateState(true);
        playAddAnim(5);
        shooter_.postNoti("revive_revive_finish");
        return;
    }
    // World coordinates, since the banner becomes a child of the scene and not of the shooter; it
    // stands 340 above the counter.
    anim->setPosition(counter->convertToWorldSpace(eng::Vec2(0.f, 0.f)) + eng::Vec2(0.f, 340.f));
    scene->addChild(anim, 100);
    // The +5 ball comes down to the counter with a trail behind it.
    if (eng::Node* ball = anim->getSubNode("root/ball")) addFlyTrail(ball);
    // The banner lives on the scene: the shooter may be gone when it ends.
    eng::WeakRef<ShooterView> self(&shooter_);
    bool done = false;
    anim->play(0, false, [self, anim, done](const std::string& event) mutable {
        if (event != "finish" || done) return;
        done = true;
        if (ShooterView* view = self) {
            view->setOprateState(true);
            view->playAddAnim(5);
            view->postNoti("revive_revive_finish");
        }
        anim->removeFromParent();
    });
}

// Flies `count` balls from a node, or from the fixed height without one, into the shooter. Unlike
// in flyExtraShots() a landing adds nothing by itself: the last ball hands the whole count to
// playAddAnim().
void ShooterExtras::playAddBallAnim(eng::Node* from, int count) {
    if (count <= 0) return;
    eng::Sprite* light = eng::Sprite::createWithSpriteFrameName(kShooterLight);
    if (light) shooter_.addChild(light, 98);
    const eng::Vec2 start = from ? shooter_.convertToNodeSpace(from->convertToWorldSpace(eng::Vec2(0.f, 0.f)))
                                 : eng::Vec2(0.f, kStartIconY);
    for (int i = 0; i < count; ++i) {
        eng::Sprite* ball = eng::Sprite::createWithSpriteFrameName(kExtraShotPicture);
        if (!ball) ball = eng::Sprite::create();
        ball->setPosition(start);
        ball->setOpacity(0);
        shooter_.addChild(ball, 99);
        // The balls start 0.084 seconds apart and fly equally long, so the last to start is the
        // last to land. With three it leaves at 0.168, arrives at 0.668 and has faded at 0.835
        // seconds.
        const bool last = i == count - 1;
        ball->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.084f * static_cast<float>(i)),
            eng::CallFunc::create([this, ball] { addFlyTrail(ball); }),
            eng::Spawn::create(eng::FadeIn::create(0.2f), eng::MoveTo::create(0.5f, eng::Vec2(0.f, 0.f))),
            eng::CallFunc::create([this, ball] { dropFlyTrail(ball); }), eng::FadeOut::create(0.167f),
            eng::CallFunc::create([this, ball, light, last, count] {
                ball->removeFromParent();
                if (!last) return;
                // The light lies still during the flights, then swells, fades and removes itself;
                // its sequence runs on the light, so it goes on after this ball is gone.
                if (light)
                    light->runAction(
                        eng::Sequence::create(eng::ScaleTo::create(0.333f, 1.2f),
                                              eng::DelayTime::create(0.084f), eng::FadeOut::create(0.25f),
                                              eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
                playAddAnim(count);
            })));
    }
}

// --- the tutorial hand ------------------------------------------------------------------------------

void ShooterExtras::onShooterReady() {
    if (GameData::getInstance(false)->getCurLevelId() == 2 && !tipHandShown_) {
        // Marked before the hand is made, so later ready calls in this level do not bring it back
        // once it has been touched away.
        tipHandShown_ = true;
        showTipHand();
    }
}

void ShooterExtras::showTipHand() {
    // One hand at a time, and none over a finished game.
    if (tipHand_ || gameOver()) return;
    CsbNode* hand = CsbNode::create(kHandCsb, false);
    if (!hand) return;
    shooter_.addChild(hand, 100);
    hand->play(0, true);
    tipHand_ = hand;
    eng::WeakRef<ShooterView> self(&shooter_);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Swallowing applies to a touch that a listener claims by returning true. onTouchBegan returns
    // false, so the touch passes on to the shooter below.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [self, this](eng::Touch*, eng::Event*) {
        // The first touch anywhere takes the hand away and still aims. The shooter owns this part:
        // while it lives, so does the part.
        if (!self) return false;
        if (eng::Node* node = tipHand_) {
            // Emptied before the removal, so getTipHand() no longer hands out a node that is
            // leaving.
            tipHand_ = nullptr;
            node->removeFromParent();
        }
        return false;
    };
    // The listener is tied to the hand: it takes its priority from the hand's place in the scene
    // and goes when the hand goes.
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               hand);
}
