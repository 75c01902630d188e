// The board's side controls: the whole-board view the magnifier switches, the rewarded-ad buttons
// at the left (+5 balls, a full energy slot) with their layout, dimming and stepping aside while a
// booster is chosen.
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/board/CheckUI.h"
#include "game/board/GameBoardParts.h"
#include "ui/game/PropView.h"

using namespace board;
using namespace board_detail;

namespace {
constexpr const char* kSideButtonCsb = "res/game/ui/Animation/anim100_Addballbtn.csb";
// The two ad buttons have fixed depths of their own, with the energy button above the +5 button.
constexpr int kAdd5Depth = 1000000;
constexpr int kEnergyDepth = 1000001;
constexpr int kWatchDragDepth = 100;
constexpr float kSideButtonX = -300.f;
constexpr float kSideButtonY = 390.f;
constexpr float kSideButtonPitch = 140.f;
constexpr float kAsideShift = 200.f;  // the ad buttons step this far left while a booster is chosen
constexpr float kAsideSlide = 0.25f;
// About a fifth of full opacity, used both for an energy button that cannot be pressed and for the
// fade in showAlphaBtns.
constexpr int kDimmedOpacity = 51;
// A button gets this name while its farewell animation runs. refreshEnergyButton and
// removeSideButton read it to leave such a button alone.
constexpr const char* kLeavingName = "side_button_leaving";
constexpr int kAdd5RewardItem = 110;
constexpr int kEnergyRewardItem = 107;

// Accepts null and returns null when the node has no "btn" widget, so callers need just one check.
eng::ui::Widget* buttonOf(CsbNode* node) {
    return node ? dynamic_cast<eng::ui::Widget*>(node->getSubNode("btn")) : nullptr;
}

bool touchable(CsbNode* node) {
    eng::ui::Widget* b = buttonOf(node);
    return b && b->isTouchEnabled();
}

void loopWait(CsbNode* node) {
    node->play("wait", true);
}

std::string rewardName(int item) {
    return "item_" + std::to_string(item);
}

// Where the k-th ad button rests: the first lowest, the others stacked above it.
eng::Vec2 sideButtonHome(size_t k) {
    // The first button rests at (-300, 390) and the second at (-300, 530).
    return eng::Vec2(kSideButtonX, kSideButtonY + kSideButtonPitch * static_cast<float>(k));
}
}  // namespace

// --- the whole-board view ---------------------------------------------------------------------------

void GameBoard::onWatchAllBallsOn(eng::Ref*) {
    // Opens the whole-board view: a layer takes over the touches and drags the board, while the
    // bars, the shooter and the ad buttons are hidden. onWatchAllBallsOff undoes this.
    dragBaseY = latestMapY;
    if (!watchDragLayer) {
        watchDragLayer = eng::Node::create();
        addChild(watchDragLayer, kWatchDragDepth);
    }
    // The layer is kept between uses, so a listener left from an earlier call is removed first.
    // Otherwise two would move the board.
    dispatcher()->removeEventListenersForTarget(watchDragLayer);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event*) {
        if (!BallParent) return;
        // The new height is the height at the start of the drag plus the finger's whole movement.
        // With limits 200 and 600, dragging 500 down from 600 gives 100, which is held at 200. The
        // inner max keeps the upper limit from falling below the lower one, which std::clamp does
        // not allow.
        const float y = std::clamp(dragBaseY + (touch->getLocation().y - touch->getStartLocation().y),
                                   lowestMapY, std::max(lowestMapY, latestMapY));
        BallParent->setPositionY(y);
        // The origin follows the drag, because onBigGoldOffset measures its shift from it.
        ballParentOrigin = eng::Vec2(0.f, y);
    };
    listener->onTouchEnded = [this](eng::Touch*, eng::Event*) {
        // The next drag continues from where this one left the board.
        if (BallParent) dragBaseY = BallParent->getPositionY();
    };
    listener->onTouchCancelled = listener->onTouchEnded;
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, watchDragLayer);
    noti()->postNotification("noti_game_black_mask_on");
    GameMgr* mgr = GameMgr::getInstance();
    if (PropView* bar = mgr->getPropView()) bar->hide();
    mgr->hideTopView();
    if (ShooterView* shooter = ShooterView_) shooter->setVisible(false);
    if (PowerSlotView* slot = PowerSlotView_) slot->setVisible(false);
    for (CsbNode* b : {add5Button, energyButton})
        if (b) b->setVisible(false);
    hideVortex();
    showSlideTipAnim();
}

// Returns the board to its playing height, wherever the player dragged it, and brings the controls
// back. The empty layer stays for the next time.
void GameBoard::onWatchAllBallsOff(eng::Ref*) {
    if (watchDragLayer) dispatcher()->removeEventListenersForTarget(watchDragLayer);
    if (BallParent) BallParent->setPositionY(latestMapY);
    ballParentOrigin = eng::Vec2(0.f, latestMapY);
    noti()->postNotification("noti_game_black_mask_off");
    GameMgr* mgr = GameMgr::getInstance();
    if (PropView* bar = mgr->getPropView()) bar->show();
    mgr->showTopView();
    if (ShooterView* shooter = ShooterView_) shooter->setVisible(true);
    // The slot comes back only if it was meant to be visible, while the shooter and the ad buttons
    // return without such a test.
    if (PowerSlotView* slot = PowerSlotView_; slot && slot->getOriginVisible()) slot->showSlot();
    for (CsbNode* b : {add5Button, energyButton})
        if (b) b->setVisible(true);
    showVortex();
    hideSlideTipAnim();
}

// --- the ad buttons ---------------------------------------------------------------------------------

void GameBoard::showBtnAdd5(bool show) {
    // Repeated calls do no harm: a button that exists is not made twice. One on its way out still
    // fills the member, so showing it again has no effect until it has gone.
    if (show && !add5Button && add5Uses >= 1)
        showSideButton(add5Button, true);
    else if (!show && add5Button)
        removeSideButton(add5Button);
}

void GameBoard::showBtnEnergy(bool show) {
    if (show && !energyButton)
        showSideButton(energyButton, false);
    else if (!show && energyButton)
        removeSideButton(energyButton);
}

// The energy button can be pressed while a visible slot has room. Otherwise it is dimmed and takes
// no touches. A leaving button is skipped, or it could be switched on again during its farewell.
void GameBoard::refreshEnergyButton() {
    eng::ui::Widget* b = buttonOf(energyButton);
    if (!b || energyButton->getName() == kLeavingName) return;
    PowerSlotView* slot = PowerSlotView_;
    const bool open = slot && !slot->fill() && slot->isVisible();
    b->setTouchEnabled(open);
    b->setOpacity(open ? 255 : kDimmedOpacity);
}

// Builds either button from the same scene file and stores it in the member passed by reference.
// If the scene cannot be made, the member stays null and a later call can try again.
void GameBoard::showSideButton(CsbNode*& slot, bool add5) {
    CsbNode* node = CsbNode::create(kSideButtonCsb, true);
    if (!node) return;
    addChild(node, add5 ? kAdd5Depth : kEnergyDepth);
    // Touches stay off until the entrance has played, so a half-shown button cannot be pressed.
    if (eng::ui::Widget* b = buttonOf(node)) b->setTouchEnabled(false);
    if (auto* box = dynamic_cast<eng::Sprite*>(node->getSubNode("btn/anim/anim0/box")))
        if (eng::SpriteFrame* frame =
                get_sprite_frame(add5 ? "res/game/img/btn_ads2.png" : "res/game/img/btn_ads1.png"))
            box->setSpriteFrame(frame);
    if (auto* number = dynamic_cast<eng::ui::Text*>(node->getSubNode("btn/anim/anim0/number"))) {
        if (add5 && number->getLabelRenderer()) number->getLabelRenderer()->setAdditionalKerning(-7.f);
        if (!add5) number->setString("+1");
    }
    eng::WeakRef<GameBoard> self(this);
    node->play("show", false, [node, add5, self](const std::string&) {
        GameBoard* board = self;
        if (!add5 && board)
            board->refreshEnergyButton();  // the slot may have filled while the button came in
        else if (eng::ui::Widget* b = buttonOf(node))
            b->setTouchEnabled(true);
        loopWait(node);
    });
    node->clickCallback = [this, add5](eng::ui::Widget*) { clickAdButton(add5); };
    slot = node;
    sideButtons.push_back(node);
    // The new node still lies at (0, 0), which updateBtnsPostion takes as the sign to place it
    // directly instead of sliding it in.
    updateBtnsPostion();
}

// Plays the farewell and then lets go of the button. The caller must make sure that the member is
// not null.
void GameBoard::removeSideButton(CsbNode*& slot) {
    CsbNode* node = slot;
    if (node->getName() == kLeavingName) return;  // already on its way out
    node->setName(kLeavingName);
    if (eng::ui::Widget* b = buttonOf(node)) b->setTouchEnabled(false);
    // The farewell ends after this call has returned, so the lambda keeps the address of the
    // board's member in order to clear it then.
    CsbNode** member = &slot;
    auto leave = [this, node, member]() {
        // The button leaves the list before the layout runs, so the one above it slides down into
        // the free place.
        sideButtons.erase(std::remove(sideButtons.begin(), sideButtons.end(), node), sideButtons.end());
        updateBtnsPostion();
        // hideSideButtons may have reset the member meanwhile, and a newer button may be in it.
        // The test keeps that one.
        if (*member == node) *member = nullptr;
        node->setVisible(false);
        node->runAction(eng::RemoveSelf::create());  // not inside its own timeline's call
    };
    // Without a farewell animation no "finish" would arrive, so the button goes at once.
    if (!node->existAnim("get")) {
        leave();
        return;
    }
    node->play("get", false, [leave](const std::string& event) {
        if (event == "finish") leave();
    });
}

// Starts a rewarded ad if one is loaded. The energy button also needs a slot that is not full,
// while the +5 button needs nothing more.
void GameBoard::clickAdButton(bool add5) {
    ShooterView* shooter = ShooterView_;
    PowerSlotView* slot = PowerSlotView_;
    if (!add5 && shooter && shooter->getWaitShootingBall() &&
        shooter->getWaitShootingBall()->getKindType() >= BaseBall::KIND_PROP_BOMB)
        return;  // a booster ball waits in the shooter
    AdsDelegate* ads = AdsDelegate::getInstance();
    const bool ready = ads->isRewardAdsLoaded() && (add5 || !(slot && slot->fill()));
    if (!ready) {
        // The toast appears only if the consent check showed no tip of its own.
        if (!ads->checkAndTipsGDPR()) showToast(getLocalString("ads_loading_tip"));
        return;
    }
    ads->setVideoAdsReason(add5 ? "5balls" : "energy");
    // The ad may end after the level has gone: the reward then reaches nothing.
    eng::WeakRef<GameBoard> self(this);
    ads->showRewardAds([self, add5](int code, const std::string&) {
        GameBoard* board = self;
        if (!board) return;
        // Code 0 means that the reward was earned. Another code shows a message, and the remaining
        // uses stay as they were.
        if (code != 0) {
            showToast(getLocalString("ads_reward_earn_fail"));
            return;
        }
        board->onAdButtonRewarded(add5);
    });
}

// Gives the reward and takes one use off the matching counter. The button leaves when its counter
// reaches 0.
void GameBoard::onAdButtonRewarded(bool add5) {
    UtilsDelegate::getInstance()->logEventAdsReward(rewardName(add5 ? kAdd5RewardItem : kEnergyRewardItem),
                                                    1.0);
    if (add5) {
        // The animation starts from the button, so it must run before showBtnAdd5 can send the
        // button away.
        if (ShooterView* shooter = ShooterView_) shooter->playAddBallAnim(add5Button, 5);
        if (--add5Uses < 1) showBtnAdd5(false);
    } else {
        if (PowerSlotView* slot = PowerSlotView_) slot->chargeFullPower();
        if (--energyUses < 1) showBtnEnergy(false);
    }
}

// Moves the buttons to the places given by their order in the list. One already at its place is
// left alone, so its waiting animation is not interrupted.
void GameBoard::updateBtnsPostion() {
    for (size_t k = 0; k < sideButtons.size(); ++k) {
        const eng::Vec2 home = sideButtonHome(k);
        CsbNode* node = sideButtons[k];
        const eng::Vec2 at = node->getPosition();
        if (at == eng::Vec2(0.f, 0.f)) {
            node->setPosition(home);
        } else if (at != home) {
            node->gotoFrame(250);
            node->runAction(eng::Sequence::create(
                eng::MoveTo::create(0.2f, home), eng::CallFunc::create([node]() {
                    // After the slide "move" plays once and then hands over to the endless waiting
                    // animation.
                    node->play("move", false, [node](const std::string&) { loopWait(node); });
                })));
        }
    }
}

// Fades the buttons down or back up. The stored flag ignores a repeated request, so no second fade
// is started.
void GameBoard::showAlphaBtns(bool dim) {
    if (dim == sideButtonsDimmed) return;
    sideButtonsDimmed = dim;
    for (CsbNode* node : sideButtons) {
        // A button without touch is skipped, so an energy button dimmed by refreshEnergyButton is
        // not brightened here.
        if (!touchable(node)) continue;
        // Opacity has to pass down to the children, or the fade would not reach the pictures
        // inside the node.
        node->setCascadeOpacityEnabled(true);
        node->runAction(eng::FadeTo::create(0.16f, dim ? kDimmedOpacity : 255));
    }
}

// --- a booster chosen and put back ----------------------------------------------------------------------

void GameBoard::onWaitUseProp(eng::Ref*) {
    if (checkUI) checkUI->hide();
    if (sideButtons.empty()) return;
    forbidTouch(true);
    for (size_t k = 0; k < sideButtons.size(); ++k) {
        // Measured from the resting place and not from the current one, so a second call ends at
        // the same x of -500.
        const eng::Vec2 aside = sideButtonHome(k) - eng::Vec2(kAsideShift, 0.f);
        sideButtons[k]->runAction(eng::MoveTo::create(kAsideSlide, aside));
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kAsideSlide),
                                    eng::CallFunc::create([this]() { forbidTouch(false); })));
}

void GameBoard::onCancelUseProp(eng::Ref*) {
    if (levelEnded || !opened) return;  // before play or after the end the panel stays away
    if (checkUI && !checkUI->isVisible()) checkUI->show();
    bool moving = false;
    for (size_t k = 0; k < sideButtons.size(); ++k) {
        const eng::Vec2 home = sideButtonHome(k);
        // A button already at its resting x needs no move. If this holds for the whole list,
        // touches are not blocked at all.
        if (sideButtons[k]->getPositionX() == home.x) continue;
        sideButtons[k]->runAction(eng::MoveTo::create(kAsideSlide, home));
        moving = true;
    }
    if (!moving) return;
    forbidTouch(true);
    runAction(eng::Sequence::create(eng::DelayTime::create(kAsideSlide),
                                    eng::CallFunc::create([this]() { forbidTouch(false); })));
}

// Sends both buttons off for good. The list and the members are emptied at once, while the nodes
// finish their animation on their own.
void GameBoard::hideSideButtons() {
    for (CsbNode* node : sideButtons) {
        if (eng::ui::Widget* b = buttonOf(node)) b->setTouchEnabled(false);
        // Captures just the node and nothing of the board, since the board has already forgotten
        // the button by the time this runs.
        auto leave = [node]() {
            node->setVisible(false);
            node->runAction(eng::RemoveSelf::create());
        };
        if (!node->existAnim("hide")) {
            leave();
            continue;
        }
        node->play("hide", false, [leave](const std::string& event) {
            if (event == "finish") leave();
        });
    }
    sideButtons.clear();
    add5Button = energyButton = nullptr;
}
