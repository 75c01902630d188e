// The board's level start: the slide of the ball layer into place (a touch doubles its speed), the
// goal banner, the tutorial card, and the entrance of the shooter, the energy slot and the vortex.
#include "engine/layout/Timeline.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "feature/challenge/ChallengeConfigMgr.h"
#include "game/board/CheckUI.h"
#include "game/board/GameBoardParts.h"
#include "game/board/NyanGoal.h"
#include "ui/dialog/CourseDialog.h"
#include "ui/game/PropView.h"

using namespace board;
using namespace board_detail;

namespace {
constexpr float kSlideSecondsPerRow = 0.06f;
constexpr float kSpeedUpScale = 2.f;
constexpr int kBannerDepth = 1000006;
constexpr int kShooterDepth = 1000005;
constexpr int kPowerSlotDepth = 3;
constexpr int kVortexDepth = -1000;
constexpr int kVortexLightDepth = 10000;
constexpr float kVortexY = 135.f;
constexpr float kVortexPop = 0.17f;
constexpr float kLowResScale = 1.49f;
constexpr const char* kVortexCsb = "res/game/ui/Animation/anim42_Vortex.csb";
constexpr const char* kVortexLightCsb = "res/game/ui/Animation/anim43_VortexLight.csb";

// What the goal banner of each goal shows.
struct GoalBanner {
    // Path of the csb file that is loaded. The picture nodes and the title are then looked up in
    // it by name, and a node that isn't found is passed over.
    const char* layout;
    const char* pictures[3];  // null: the layout's own look
    // Key under which the title text stands in lanTextMap while the banner is up; afterBanner
    // erases it.
    const char* titleKey;
};

// The table is indexed by targetType, so the order of its rows is part of the data: 1 takes the
// dragon row, 2 the nyan row, 3 the coin row. A new goal needs both a row and a wider range check;
// until then 4, like -1, falls back to row 0.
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
}  // namespace

// Runs once per board, because slideStarted is never cleared here. Whether the layer slides or is
// already in place, the start goes on in onBallsMapMoveFinish, then to the banner, the card and
// onTargetTypeAnimFinish.
void GameBoard::playGameBroadLoadAnim() {
    if (slideStarted || !BallParent) return;
    slideStarted = true;
    const float target = getLatestMapPositionY();
    const float current = BallParent->getPositionY();
    // The slide only goes upward. A layer already at or above its target skips it and gets no
    // touch listener.
    if (target <= current) {
        onBallsMapMoveFinish();
        return;
    }
    sliding = true;
    // The time grows with the distance, so each row takes equally long: ten rows of travel last
    // 0.6 seconds, or 0.3 if the speed is doubled from the start.
    const float duration = std::fabs(target - current) / kRowPitch * kSlideSecondsPerRow;
    BallParent->runAction(eng::Sequence::create(eng::MoveTo::create(duration, eng::Vec2(0.f, target)),
                                                eng::CallFunc::create([this]() { onBallsMapMoveFinish(); })));
    addSpeedListener();
}

// Keeps at most one listener alive. Without a speed node the slide runs at normal speed.
void GameBoard::addSpeedListener() {
    if (speedListener) return;
    eng::Node* speedNode = GameMgr::getInstance()->getFastSpeedNode();
    if (!speedNode) return;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
        // The time scale belongs to the director's scheduler, so everything it drives runs twice
        // as fast, not just this slide. onBallsMapMoveFinish sets it back to 1.
        scheduler()->setTimeScale(kSpeedUpScale);
        // One touch is enough, so the listener goes at once and further touches change nothing.
        removeSpeedListener();
        return false;  // the touch goes on to whatever lies below
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, speedNode);
    speedListener = listener;
}

// Called both by the touch and by the end of the slide; whichever comes second finds null and
// returns.
void GameBoard::removeSpeedListener() {
    if (!speedListener) return;
    dispatcher()->removeEventListener(speedListener);
    speedListener = nullptr;
}

// Common end of the slide and of the case where no slide was needed. The position is final here,
// so the values derived from it are taken now, before the banner starts.
void GameBoard::onBallsMapMoveFinish() {
    sliding = false;
    slideFinished = true;
    removeSpeedListener();
    // Reset without asking whether a touch came; otherwise the banner and the play after it would
    // keep the double speed.
    scheduler()->setTimeScale(1.f);
    updateRetain();
    ballParentOrigin = BallParent->getPosition();
    GameMgr* mgr = GameMgr::getInstance();
    mgr->showTopView();
    if (TopView* top = mgr->getTopView()) {
        // The dragon goal shows two numbers, those left and the total, while the clear-all goal
        // shows just the balls left. The other goals get no number from this branch.
        if (targetType == 1) {
            top->setRetainNum(LoongNum);
            top->setLoongAllNum(LoongAllNum);
        } else if (targetType == 0) {
            top->setRetainNum(BallNum);
        }
    }
    // Current and target position are made equal, which means no scroll is pending.
    // checkAndMoveNyan later compares a new target with mapTargetY to decide whether to scroll.
    mapY = mapTargetY = BallParent->getPositionY();
    playTargetTypeAnim();
}

// Each way through leads to afterBanner: at once without a layout or a timeline, otherwise on the
// timeline's finish event. afterBanner then opens the level directly or lets the tutorial card do
// it when it calls back.
void GameBoard::playTargetTypeAnim() {
    const GoalBanner& goal = bannerOf(targetType);
    const std::string titleKey = goal.titleKey;
    CsbNode* banner = CsbNode::create(goal.layout, true);
    auto afterBanner = [this, titleKey]() {
        // The entry points to a text inside the banner, so it must not outlive the banner.
        lanTextMap.erase(titleKey);
        const std::string course = levelData ? levelData->course : std::string();
        CourseDialog* card = course.empty() ? nullptr : CourseDialog::create(course);
        if (!card) {
            onTargetTypeAnimFinish();
            return;
        }
        // The touch block ends while the card is open, so its button can be pressed.
        noti()->postNotification("forbid_oprate_end");
        // The card may call back after the board is gone; the weak reference then yields null and
        // nothing happens.
        eng::WeakRef<GameBoard> self(this);
        card->callback = [self]() {
            if (GameBoard* board = self) board->onTargetTypeAnimFinish();
        };
        showDialog(card);
    };
    if (!banner) {
        afterBanner();
        return;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The banner is a child of the board, so the middle of the window has to be converted into
    // board coordinates.
    banner->setPosition(convertToNodeSpace(eng::Vec2(win.width / 2.f, win.height / 2.f)));
    addChild(banner, kBannerDepth);
    static const char* const kPictureNodes[] = {"anim_StartingGoal/ball01/ball01",
                                                "anim_StartingGoal/ball02/ball02",
                                                "anim_StartingGoal/ball03/ball03"};
    for (int i = 0; i < 3; ++i) {
        if (!goal.pictures[i]) continue;
        // A missing node or one of another type gives null, and the frame lookup is then skipped,
        // so the layout keeps its own picture.
        auto* picture = dynamic_cast<eng::Sprite*>(banner->getSubNode(kPictureNodes[i]));
        if (eng::SpriteFrame* frame = picture ? get_sprite_frame("%s", goal.pictures[i]) : nullptr)
            picture->setSpriteFrame(frame);
    }
    // Registered before onChangeLanguage is called, so the new title is already in the map when
    // that runs.
    lanTextMap[titleKey] = dynamic_cast<eng::ui::Text*>(banner->getSubNode("anim_StartingGoal/txt/title"));
    onChangeLanguage(nullptr);
    // Without a timeline no finish event would ever arrive and the level would stay closed, so the
    // start goes on right away.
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
void GameBoard::placeWithoutSlide() {
    // After a normal slide slideFinished is set and this does nothing, which is why
    // onTargetTypeAnimFinish can call it each time. Setting both flags also keeps a later
    // playGameBroadLoadAnim from sliding a board that is already placed.
    if (slideFinished || !BallParent) return;
    slideStarted = slideFinished = true;
    mapTargetY = mapY = getLatestMapPositionY();
    setRollPositionY(mapY);
    ballParentOrigin = eng::Vec2(0.f, mapY);
    updateRetain();
    GameMgr* mgr = GameMgr::getInstance();
    mgr->showTopView();
    if (TopView* top = mgr->getTopView()) {
        top->setRetainNum(targetType == 1 ? LoongNum : BallNum);
        if (targetType == 1) top->setLoongAllNum(LoongAllNum);
    }
}

// The opened flag lets the entrance run once, however often the banner or the card reports its
// end. The order matters: the board is placed first, the shooter exists before the energy slot
// that links to it, and clearing starts last.
void GameBoard::onTargetTypeAnimFinish() {
    if (opened) return;
    opened = true;
    placeWithoutSlide();
    showShooter();
    playVortexAnim();
    addPowerSlotView();
    GameMgr* mgr = GameMgr::getInstance();
    if (CheckUI* check = getCheckUI()) check->show();
    if (PropView* bar = mgr->getPropView()) bar->show();
    if (PowerSlotView* slot = PowerSlotView_; slot && slot->isVisible()) showBtnEnergy(true);
    auto* utils = UtilsDelegate::getInstance();
    // The coin goal is logged as a challenge under its date instead of the level number.
    if (targetType == LEVEL_TARGET_COINS) {
        utils->logEventNameIS("game_start", "level", ChallengeConfigMgr::getInstance()->getCurChallengeDate(),
                              "typ", "challenge");
    } else {
        utils->logEventNameIS("level_start", "now_level", curLevelId, "level_start", "level_start");
        utils->logEventNameIS("game_start", "level", curLevelId, "typ", "level");
    }
    mgr->load_ads(GameData::getInstance()->getBestNewLevelId());
    if (targetType == 2) nyan_->show();
    // Posted here as well, because a level without a tutorial card has not posted it yet.
    noti()->postNotification("forbid_oprate_end");
    startClearBalls();
}

void GameBoard::showShooter() {
    if (ShooterView_) return;
    ShooterView* shooter = ShooterView::create();
    if (!shooter) return;
    ShooterView_ = shooter;
    shooter->setGameBoard(this);
    shooter->setOprateState(false);
    shooter->setPositionY(kShooterY);
    shooter->setScale(0.5f);
    eng::WeakRef<ShooterView> weak(shooter);
    shooter->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.2f),
                                             eng::ScaleTo::create(0.1f, 1.f), eng::CallFunc::create([weak]() {
                                                 if (ShooterView* s = weak) {
                                                     s->setOprateState(true);
                                                     s->playStartPropAnim();
                                                 }
                                             })));
    addChild(shooter, kShooterDepth);
    GameMgr::getInstance()->setShooterView(shooter);
}

// The view is hidden but kept, and ShooterView_ stays set, so a later showShooter returns at once.
void GameBoard::hideShooter() {
    ShooterView* shooter = ShooterView_;
    if (!shooter) return;
    shooter->setScale(1.f);
    shooter->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.2f),
                                             eng::ScaleTo::create(0.3f, 0.01f), eng::Hide::create()));
}

void GameBoard::addPowerSlotView() {
    if (PowerSlotView_) return;
    PowerSlotView* slot = PowerSlotView::create();
    if (!slot) return;
    PowerSlotView_ = slot;
    slot->setGameBoard(this);
    // Slot and shooter get to know each other here. This needs showShooter to have run first, else
    // the slot receives null and the shooter is never told about the slot.
    slot->setShooterView(ShooterView_);
    if (ShooterView_) ShooterView_->setPowerSlotView(slot);
    slot->setPosition(-200.f, 250.f);
    addChild(slot, kPowerSlotDepth);
    slot->showSlot();
}

// The nodes are built on the first call; later calls just restart the looping timeline. The clip
// node stays empty until playAbsorbBallAnim moves balls into it, where the mask cuts them off at
// the opening.
void GameBoard::playVortexAnim() {
    if (!vortexNode) {
        vortexNode = CsbNode::create(kVortexCsb, true);
        if (!vortexNode) return;
        vortexNode->setPositionY(kVortexY);
        addChild(vortexNode, kVortexDepth);
        eng::Sprite* stencil = eng::Sprite::create("res/game/img/ballmask.png");
        vortexClip = eng::ClippingNode::create(stencil);
        if (vortexClip) {
            // The mask is cut by its alpha: only where it is more than half opaque does the
            // clipped content show.
            vortexClip->setAlphaThreshold(0.5f);
            vortexNode->addChild(vortexClip);
        }
        eng::Sprite* rim = eng::Sprite::create("res/game/img/ballmask2.png");
        // Added after the clip at the same depth, so the rim is drawn over the balls that sink in.
        if (rim) vortexNode->addChild(rim);
        if (GameData::getInstance()->is480p()) {
            // Mask and rim take the same scale, otherwise the opening and its edge would no longer
            // match.
            if (stencil) stencil->setScale(kLowResScale);
            if (rim) rim->setScale(kLowResScale);
        }
    }
    vortexNode->play(0, true);
}

void GameBoard::showVortex() {
    if (!vortexNode) return;
    // An unfinished hideVortex still has a Hide at its end, which would blank the vortex just
    // shown. Stopping by tag leaves other actions on the node alone.
    vortexNode->stopAllActionsByTag(kVortexPopTag);
    vortexNode->setScale(0.001f);
    vortexNode->setVisible(true);
    // Grows past full size while fading in, then settles at 1: two steps of 0.17 seconds, 0.34 in
    // all.
    auto* pop = eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(kVortexPop, 1.1f), eng::FadeIn::create(kVortexPop)),
        eng::ScaleTo::create(kVortexPop, 1.f));
    pop->setTag(kVortexPopTag);
    vortexNode->runAction(pop);
}

void GameBoard::hideVortex() {
    if (!vortexNode) return;
    vortexNode->stopAllActionsByTag(kVortexPopTag);
    auto* pop = eng::Sequence::create(
        eng::ScaleTo::create(kVortexPop, 1.1f),
        eng::Spawn::create(eng::ScaleTo::create(kVortexPop, 0.001f), eng::FadeOut::create(kVortexPop)),
        eng::Hide::create());
    pop->setTag(kVortexPopTag);
    vortexNode->runAction(pop);
}

// The callback also runs, immediately, when there is no clip node or no ball, so a caller waiting
// for it is not left hanging. Otherwise it comes after the 0.1 second move.
void GameBoard::playAbsorbBallAnim(BaseBall* ball, std::function<void()> callback) {
    if (!vortexClip || !ball) {
        if (callback) callback();
        return;
    }
    changeParentNode(ball, vortexClip, 0);
    ball->runAction(eng::Sequence::create(eng::MoveTo::create(0.1f, eng::Vec2(0.f, -40.f)),
                                          eng::CallFunc::create([callback]() {
                                              if (callback) callback();
                                          })));
    playVortexLightAnim();
}

void GameBoard::playVortexLightAnim() {
    if (!vortexLight) {
        if (!vortexNode) return;
        vortexLight = CsbNode::create(kVortexLightCsb, true);
        if (!vortexLight) return;
        vortexLight->setPositionY(-10.f);
        vortexNode->addChild(vortexLight);
        // Moved from the vortex to the board at depth 10000. Left inside the vortex it would be
        // drawn with it at depth -1000, behind the balls.
        changeParentNode(vortexLight, this, kVortexLightDepth);
    }
    eng::Timeline* timeline = vortexLight->getCsbTimeline();
    if (!timeline) return;
    if (timeline->isPlaying()) {
        // A new ball while the light still glows keeps it lit: back to the bright part.
        const int frame = timeline->getCurrentFrame();
        // Frames up to 10 simply run on. From 11 to 30 the light returns to frame 10; later frames
        // are mirrored into the opening part, so 31 resumes at 9 and 35 at 5.
        if (frame >= 11 && frame <= 30)
            timeline->gotoFrameAndPlay(10, false);
        else if (frame >= 31)
            timeline->gotoFrameAndPlay(40 - frame, false);
        return;
    }
    auto* particle = dynamic_cast<eng::ParticleSystemQuad*>(vortexLight->getSubNode("root/anim/particle"));
    if (particle) particle->resetSystem();
    eng::WeakRef<eng::ParticleSystemQuad> weak(particle);
    // The particles are restarted with each fresh play and stopped at its finish event. A light
    // that was sent back to an earlier frame keeps the same run and the same callback.
    vortexLight->play(0, false, [weak](const std::string& event) {
        if (event != "finish") return;
        if (eng::ParticleSystemQuad* p = weak) p->stopSystem();
    });
}
