// The board's level start: the slide of the ball layer into place (a touch doubles its speed), the
// goal banner, the tutorial card, and the entrance of the shooter, the energy slot and the vortex.
#include "game/board/BoardLevelStart.h"

#include <cmath>
#include <string>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "game/balls/BaseBall.h"
#include "game/board/BoardGeometry.h"
#include "game/board/CheckUI.h"
#include "game/board/GameBoard.h"
#include "game/board/LevelDialogs.h"
#include "game/board/NyanGoal.h"
#include "game/board/PlayViews.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/Global_Func.h"

using namespace board;

namespace {
constexpr float kSlideSecondsPerRow = 0.06f;
constexpr float kSpeedUpScale = 2.f;
// The depths order the board's children from back to front: vortex, slot, vortex light, shooter,
// goal banner.
constexpr int kBannerDepth = 1000006;
constexpr int kShooterDepth = 1000005;
constexpr int kPowerSlotDepth = 3;
constexpr int kVortexDepth = -1000;
constexpr int kVortexLightDepth = 10000;
constexpr float kVortexY = 135.f;
constexpr float kVortexPop = 0.17f;
constexpr float kLowResScale = 1.49f;
constexpr const char* kVortexCsb = "res/game/ui/Animation/anim42_Vortex.csb";
constexpr int kVortexPopTag = 4201;
constexpr const char* kVortexLightCsb = "res/game/ui/Animation/anim43_VortexLight.csb";

// What the goal banner of each goal shows.
struct GoalBanner {
    const char* layout;
    const char* pictures[3];  // null: the layout's own look
    const char* titleKey;
};

// The goal number is the index, so the order of the entries matters, and a new goal needs its
// entry added and the bound of 3 raised together.
const GoalBanner& bannerOf(int targetType) {
    static const GoalBanner kBanners[] = {
        {"res/game/ui/Animation/anim11_GoalBanner.csb",
         {"res/game/img/ball01.png", "res/game/img/ball02.png", "res/game/img/ball03.png"},
         "label_popallbubbles_title"},
        {"res/game/ui/Animation/anim11_GoalBanner.csb",
         {"res/game/img/ball01_2.png", "res/game/img/ball02_2.png", "res/game/img/ball03_3.png"},
         "label_savedragon_title"},
        {"res/game/ui/Animation/anim99_GoalBanner2.csb", {nullptr, nullptr, nullptr}, "label_leadnya_title"},
        {"res/game/ui/Animation/anim101_GoalBanner3.csb", {nullptr, nullptr, nullptr}, "label_hitcoin_title"},
    };
    // Any goal the game does not know shows the clear-all banner.
    return targetType >= 0 && targetType <= 3 ? kBanners[targetType] : kBanners[0];
}

eng::Scheduler* scheduler() {
    return eng::Director::getInstance()->getScheduler();
}
eng::EventDispatcher* dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}
void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}
}  // namespace

// Starts the chain that opens the level: slide, goal banner, tutorial card, then
// onTargetTypeAnimFinish. Without a ball layer it returns before setting slideStarted_, so a later
// call can still start the slide.
void BoardLevelStart::playGameBroadLoadAnim() {
    eng::Node* balls = board_.getBallParent();
    if (slideStarted_ || !balls) return;
    slideStarted_ = true;
    const float target = board_.getLatestMapPositionY();
    const float current = balls->getPositionY();
    // A layer already at or above its place has nothing to slide, so the slide's end is run
    // directly and no speed listener is added.
    if (target <= current) {
        onBallsMapMoveFinish();
        return;
    }
    sliding_ = true;
    // Time follows distance, so the pace is the same for any board: 20 row pitches take 1.2
    // seconds, or 0.6 if the doubled time scale holds from the start.
    const float duration = std::fabs(target - current) / kRowPitch * kSlideSecondsPerRow;
    balls->runAction(eng::Sequence::create(eng::MoveTo::create(duration, eng::Vec2(0.f, target)),
                                           eng::CallFunc::create([this]() { onBallsMapMoveFinish(); })));
    addSpeedListener();
}

void BoardLevelStart::addSpeedListener() {
    if (speedListener_) return;
    eng::Node* speedNode = GameHub::get()->getFastSpeedNode();
    if (!speedNode) return;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
        // This scale belongs to the director's scheduler and so reaches beyond the slide;
        // onBallsMapMoveFinish has to set it back to 1. The listener then removes itself, because
        // one touch is enough.
        scheduler()->setTimeScale(kSpeedUpScale);
        removeSpeedListener();
        return false;  // the touch goes on to whatever lies below
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, speedNode);
    speedListener_ = listener;
}

void BoardLevelStart::removeSpeedListener() {
    if (!speedListener_) return;
    dispatcher()->removeEventListener(speedListener_);
    speedListener_.reset();
}

void BoardLevelStart::onBallsMapMoveFinish() {
    sliding_ = false;
    slideFinished_ = true;
    removeSpeedListener();
    // Set back even when nobody touched, so that the banner and what follows run at normal speed.
    scheduler()->setTimeScale(1.f);
    board_.updateRetain();
    // Not tested for null: playGameBroadLoadAnim has checked the layer, and both calls in this
    // class start there.
    eng::Node* balls = board_.getBallParent();
    board_.setBallParentOrginPosition(balls->getPosition());
    GameHub* mgr = GameHub::get();
    mgr->showTopView();
    if (BoardTopBar* top = PlayViews::get()->getTopView()) {
        // Goal 1 shows getLoongNum together with its total, goal 0 the number of balls; other
        // goals leave the counter as it is.
        if (board_.getTargetType() == 1) {
            top->setRetainNum(board_.getLoongNum());
            top->setLoongAllNum(board_.getLoongAllNum());
        } else if (board_.getTargetType() == 0) {
            top->setRetainNum(board_.getBallNum());
        }
    }
    board_.setMapScroll(balls->getPositionY(), balls->getPositionY());
    playTargetTypeAnim();
}

// Each path through here runs afterBanner once: immediately without a banner or timeline,
// otherwise at the "finish" event. afterBanner then leads to onTargetTypeAnimFinish, directly or
// when the card is done, so the level opens even if the banner cannot load.
void BoardLevelStart::playTargetTypeAnim() {
    const GoalBanner& goal = bannerOf(board_.getTargetType());
    const std::string titleKey = goal.titleKey;
    CsbNode* banner = CsbNode::create(goal.layout, true);
    auto afterBanner = [this, titleKey]() {
        board_.trackLanguageText(titleKey, nullptr);
        const LevelData* level = board_.getLevelData();
        const std::string course = level ? level->course : std::string();
        // The card's callback holds the board weakly: if the board has gone by then, it does
        // nothing.
        eng::WeakRef<GameBoard> self(&board_);
        BaseDialog* card =
            course.empty() ? nullptr : LevelDialogs::get()->createCourseDialog(course, [self]() {
                if (GameBoard* board = self) board->onTargetTypeAnimFinish();
            });
        // With no level data, an empty course or a card that could not be made, the level opens
        // without one.
        if (!card) {
            onTargetTypeAnimFinish();
            return;
        }
        // The touch block ends while the card is open, so its button can be pressed.
        post("forbid_oprate_end");
        board_.showDialog(card);
    };
    if (!banner) {
        afterBanner();
        return;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    banner->setPosition(board_.convertToNodeSpace(eng::Vec2(win.width / 2.f, win.height / 2.f)));
    board_.addChild(banner, kBannerDepth);
    static const char* const kPictureNodes[] = {"anim_StartingGoal/ball01/ball01",
                                                "anim_StartingGoal/ball02/ball02",
                                                "anim_StartingGoal/ball03/ball03"};
    for (int i = 0; i < 3; ++i) {
        if (!goal.pictures[i]) continue;
        auto* picture = dynamic_cast<eng::Sprite*>(banner->getSubNode(kPictureNodes[i]));
        // The frame is looked up only when the sprite was found, and if either is missing the
        // layout keeps its own picture. The path is passed as an argument to "%s", so it is not
        // itself read as a format.
        if (eng::SpriteFrame* frame = picture ? get_sprite_frame("%s", goal.pictures[i]) : nullptr)
            picture->setSpriteFrame(frame);
    }
    board_.trackLanguageText(titleKey,
                             dynamic_cast<eng::ui::Text*>(banner->getSubNode("anim_StartingGoal/txt/title")));
    if (!banner->getCsbTimeline()) {
        banner->removeFromParent();
        afterBanner();
        return;
    }
    banner->play(0, false, [banner, afterBanner](const std::string& event) {
        if (event != "finish") return;
        // The banner goes on the next frame: this call runs inside its own timeline.
        banner->setVisible(false);
        banner->runAction(eng::RemoveSelf::create());
        afterBanner();
    });
}

// Places the board at once when the level opens without its slide (tools, tests, the editor's
// trial): the top bar and goal counter the slide's end would have shown.
void BoardLevelStart::placeWithoutSlide() {
    if (slideFinished_ || !board_.getBallParent()) return;
    // Both flags are set so that a later playGameBroadLoadAnim returns instead of sliding a board
    // already in play.
    slideStarted_ = slideFinished_ = true;
    const float y = board_.getLatestMapPositionY();
    board_.setMapScroll(y, y);
    board_.setRollPositionY(y);
    board_.setBallParentOrginPosition(eng::Vec2(0.f, y));
    board_.updateRetain();
    GameHub* mgr = GameHub::get();
    mgr->showTopView();
    if (BoardTopBar* top = PlayViews::get()->getTopView()) {
        const bool loong = board_.getTargetType() == 1;
        top->setRetainNum(loong ? board_.getLoongNum() : board_.getBallNum());
        if (loong) top->setLoongAllNum(board_.getLoongAllNum());
    }
}

// Opens play once. The order matters: addPowerSlotView links the slot to the shooter that
// showShooter has just made, and the clearing starts last, when the views are in place.
// placeWithoutSlide returns at once if the slide has finished.
void BoardLevelStart::onTargetTypeAnimFinish() {
    if (opened_) return;
    opened_ = true;
    placeWithoutSlide();
    showShooter();
    playVortexAnim();
    addPowerSlotView();
    GameHub* mgr = GameHub::get();
    if (CheckUI* check = board_.getCheckUI()) check->show();
    if (BoardBoosterBar* bar = PlayViews::get()->getPropView()) bar->show();
    if (BoardEnergySlot* slot = board_.getPowerSlotView(); slot && slot->isVisible())
        board_.showBtnEnergy(true);
    auto* utils = UtilsDelegate::getInstance();
    const int targetType = board_.getTargetType();
    const int curLevelId = board_.getCurLevelId();
    if (targetType == LEVEL_TARGET_COINS) {
        utils->logEventNameIS("game_start", "level", LevelDialogs::get()->getCurChallengeDate(), "typ",
                              "challenge");
    } else {
        utils->logEventNameIS("level_start", "now_level", curLevelId, "level_start", "level_start");
        utils->logEventNameIS("game_start", "level", curLevelId, "typ", "level");
    }
    mgr->load_ads(GameData::getInstance()->getBestNewLevelId());
    if (targetType == 2) board_.nyanGoal().show();
    post("forbid_oprate_end");
    board_.startClearBalls();
}

void BoardLevelStart::showShooter() {
    if (board_.getShooterView()) return;
    BoardShooter* shooter = PlayViews::get()->createShooterView();
    if (!shooter) return;
    board_.setShooterView(shooter);
    shooter->setGameBoard(&board_);
    // Input stays off through the 0.4 second pop from 0.5 up to 1.2 and down to 1; the end of that
    // action turns it on.
    shooter->setOprateState(false);
    shooter->setPositionY(GameBoard::kShooterY);
    shooter->setScale(0.5f);
    eng::WeakRef<BoardShooter> weak(shooter);
    shooter->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.2f),
                                             eng::ScaleTo::create(0.1f, 1.f), eng::CallFunc::create([weak]() {
                                                 if (BoardShooter* s = weak) {
                                                     s->setOprateState(true);
                                                     s->playStartPropAnim();
                                                 }
                                             })));
    board_.addChild(shooter, kShooterDepth);
    PlayViews::get()->setShooterView(shooter);
}

// The shooter is only hidden: this call leaves it the board's child, and getShooterView still
// returns it.
void BoardLevelStart::hideShooter() {
    BoardShooter* shooter = board_.getShooterView();
    if (!shooter) return;
    shooter->setScale(1.f);
    shooter->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.2f),
                                             eng::ScaleTo::create(0.3f, 0.01f), eng::Hide::create()));
}

void BoardLevelStart::addPowerSlotView() {
    if (board_.getPowerSlotView()) return;
    BoardEnergySlot* slot = PlayViews::get()->createPowerSlotView();
    if (!slot) return;
    board_.setPowerSlotView(slot);
    slot->setGameBoard(&board_);
    BoardShooter* shooter = board_.getShooterView();
    // The two are linked both ways. Without a shooter the slot is given null and is still shown.
    slot->setShooterView(shooter);
    if (shooter) shooter->setPowerSlotView(slot);
    slot->setPosition(-200.f, 250.f);
    board_.addChild(slot, kPowerSlotDepth);
    slot->showSlot();
}

// The first call builds the vortex; later ones only restart its loop. If the layout cannot load,
// vortexNode_ stays null and the show, hide and absorb methods do without it.
void BoardLevelStart::playVortexAnim() {
    if (!vortexNode_) {
        vortexNode_ = CsbNode::create(kVortexCsb, true);
        if (!vortexNode_) return;
        vortexNode_->setPositionY(kVortexY);
        board_.addChild(vortexNode_, kVortexDepth);
        eng::Sprite* stencil = eng::Sprite::create("res/game/img/ballmask.png");
        vortexClip_ = eng::ClippingNode::create(stencil);
        if (vortexClip_) {
            // Balls inside the clip are drawn only where the mask picture is more than half
            // opaque, so an absorbed ball is cut off at the mask's edge.
            vortexClip_->setAlphaThreshold(0.5f);
            vortexNode_->addChild(vortexClip_);
        }
        eng::Sprite* rim = eng::Sprite::create("res/game/img/ballmask2.png");
        if (rim) vortexNode_->addChild(rim);
        // Mask and rim take the same scale, or the cut edge would no longer match the rim.
        if (GameData::getInstance()->is480p()) {
            if (stencil) stencil->setScale(kLowResScale);
            if (rim) rim->setScale(kLowResScale);
        }
    }
    vortexNode_->play(0, true);
}

void BoardLevelStart::showVortex() {
    if (!vortexNode_) return;
    // A hide still under way ends with Hide, which would make the vortex disappear again after it
    // was shown. Both methods share the tag so that each stops the other.
    vortexNode_->stopAllActionsByTag(kVortexPopTag);
    vortexNode_->setScale(0.001f);
    vortexNode_->setVisible(true);
    auto* pop = eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(kVortexPop, 1.1f), eng::FadeIn::create(kVortexPop)),
        eng::ScaleTo::create(kVortexPop, 1.f));
    pop->setTag(kVortexPopTag);
    vortexNode_->runAction(pop);
}

void BoardLevelStart::hideVortex() {
    if (!vortexNode_) return;
    vortexNode_->stopAllActionsByTag(kVortexPopTag);
    // The vortex swells to 1.1, then shrinks and fades, 0.34 seconds in all. The node is kept, and
    // showVortex fades it back in.
    auto* pop = eng::Sequence::create(
        eng::ScaleTo::create(kVortexPop, 1.1f),
        eng::Spawn::create(eng::ScaleTo::create(kVortexPop, 0.001f), eng::FadeOut::create(kVortexPop)),
        eng::Hide::create());
    pop->setTag(kVortexPopTag);
    vortexNode_->runAction(pop);
}

// The callback runs in both cases: at once without a clip or a ball, otherwise after 0.1 seconds,
// when the ball has sunk. A caller may therefore hang its next step on it.
void BoardLevelStart::playAbsorbBallAnim(BaseBall* ball, std::function<void()> callback) {
    if (!vortexClip_ || !ball) {
        if (callback) callback();
        return;
    }
    // The change of parent comes first, because (0, -40) is meant in the clip's coordinates and
    // only as its child is the ball cut by the mask.
    changeParentNode(ball, vortexClip_, 0);
    ball->runAction(eng::Sequence::create(eng::MoveTo::create(0.1f, eng::Vec2(0.f, -40.f)),
                                          eng::CallFunc::create([callback]() {
                                              if (callback) callback();
                                          })));
    playVortexLightAnim();
}

void BoardLevelStart::playVortexLightAnim() {
    if (!vortexLight_) {
        if (!vortexNode_) return;
        vortexLight_ = CsbNode::create(kVortexLightCsb, true);
        if (!vortexLight_) return;
        vortexLight_->setPositionY(-10.f);
        // Added under the vortex so that its offset of -10 is measured from there, then moved to
        // the board: as the vortex's child it would be drawn with that node, at depth -1000.
        vortexNode_->addChild(vortexLight_);
        changeParentNode(vortexLight_, &board_, kVortexLightDepth);
    }
    eng::Timeline* timeline = vortexLight_->getCsbTimeline();
    if (!timeline) return;
    if (timeline->isPlaying()) {
        // A new ball while the light still glows keeps it lit: back to the bright part.
        const int frame = timeline->getCurrentFrame();
        // Up to frame 10 the light is still rising and is left alone. Frames 11 to 30 go back to
        // 10. From 31 on the jump mirrors the fade onto the rise, so the glow does not leap: frame
        // 31 goes to 9, frame 35 to 5.
        if (frame >= 11 && frame <= 30)
            timeline->gotoFrameAndPlay(10, false);
        else if (frame >= 31)
            timeline->gotoFrameAndPlay(40 - frame, false);
        // The run already under way keeps its particles and its "finish" handler, so neither is
        // set again.
        return;
    }
    auto* particle = dynamic_cast<eng::ParticleSystemQuad*>(vortexLight_->getSubNode("root/anim/particle"));
    // The end of the previous run stopped the emitter, so a new run has to restart it.
    if (particle) particle->resetSystem();
    eng::WeakRef<eng::ParticleSystemQuad> weak(particle);
    vortexLight_->play(0, false, [weak](const std::string& event) {
        if (event != "finish") return;
        if (eng::ParticleSystemQuad* p = weak) p->stopSystem();
    });
}
