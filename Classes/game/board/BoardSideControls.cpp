// The board's side controls: the whole-board view the magnifier switches, the rewarded-ad buttons
// at the left (+5 balls, a full energy slot) with their layout, dimming and stepping aside while a
// booster is chosen.
#include "game/board/BoardSideControls.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/balls/BaseBall.h"
#include "game/board/CheckUI.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayViews.h"
#include "sdk/RewardedAd.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {
// Runs the controls around the board through weak references, so a node that has left the scene
// reads as null. An ad button enters through showSideButton, which stores it in its own slot and
// in the stacking list, and leaves through removeSideButton, which clears both only after the exit
// animation. A click leads to the ad, then to the reward, which uses up one use and removes the
// button at zero. Layout is worked out from a button's index in the list, so whatever changes the
// list calls updateBtnsPostion. The whole-board view hides the play controls, lets a drag move the
// ball layer, and puts both back when it is switched off.
constexpr const char* kSideButtonCsb = "res/game/ui/Animation/anim100_Addballbtn.csb";
constexpr int kAdd5Depth = 1000000;
constexpr int kEnergyDepth = 1000001;
constexpr int kWatchDragDepth = 100;
constexpr int kCheckUIDepth = 101;
constexpr float kSideButtonX = -300.f;
constexpr float kSideButtonY = 390.f;
constexpr float kSideButtonPitch = 140.f;
constexpr float kAsideShift = 200.f;  // the ad buttons step this far left while a booster is chosen
constexpr float kAsideSlide = 0.25f;
constexpr int kDimmedOpacity = 51;
constexpr const char* kLeavingName = "side_button_leaving";
constexpr int kAdd5RewardItem = 110;
constexpr int kEnergyRewardItem = 107;

eng::EventDispatcher* dispatcher() {
    return eng::Director::getInstance()->getEventDispatcher();
}

// Null for a missing node, and also when "btn" is not a widget, so callers need a single check.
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
    // With the values above, k = 0 rests at y 390 and k = 1 at 390 + 140 = 530.
    return eng::Vec2(kSideButtonX, kSideButtonY + kSideButtonPitch * static_cast<float>(k));
}
}  // namespace

void BoardSideControls::build() {
    checkUI_ = CheckUI::create();
    if (CheckUI* check = checkUI_) {
        check->setVisible(false);
        check->setPosition(215.f, 310.f);
        board_.addChild(check, kCheckUIDepth);
    }
}

// --- the whole-board view ---------------------------------------------------------------------------

void BoardSideControls::onWatchAllBallsOn() {
    // A drag is measured from this base, so it must hold the layer's resting y before the first
    // touch arrives.
    dragBaseY_ = board_.getLatestMapY();
    if (!watchDragLayer_) {
        eng::Node* layer = eng::Node::create();
        board_.addChild(layer, kWatchDragDepth);
        watchDragLayer_ = layer;
    }
    eng::Node* layer = watchDragLayer_;
    // The layer is made once and reused, so the listener of an earlier viewing is removed first;
    // otherwise they would pile up and each would move the balls.
    dispatcher()->removeEventListenersForTarget(layer);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and with swallowing on, listeners of lower priority do not
    // receive it during the view.
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event*) {
        eng::Node* balls = board_.getBallParent();
        if (!balls) return;
        const float lowest = board_.getLowestMapY();
        // Finger travel is added to the base: from a base of -200, a touch that goes from y 500 to
        // 560 asks for -140. The upper bound is raised to at least `lowest` because std::clamp
        // requires its low bound not to exceed its high one.
        const float y = std::clamp(dragBaseY_ + (touch->getLocation().y - touch->getStartLocation().y),
                                   lowest, std::max(lowest, board_.getLatestMapY()));
        balls->setPositionY(y);
        board_.setBallParentOrginPosition(eng::Vec2(0.f, y));
    };
    listener->onTouchEnded = [this](eng::Touch*, eng::Event*) {
        // The next drag continues from where this one left the balls; without this it would jump
        // back to the old base.
        if (eng::Node* balls = board_.getBallParent()) dragBaseY_ = balls->getPositionY();
    };
    listener->onTouchCancelled = listener->onTouchEnded;
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    eng::NotificationCenter::getInstance()->postNotification("noti_game_black_mask_on");
    GameHub* mgr = GameHub::get();
    if (BoardBoosterBar* bar = PlayViews::get()->getPropView()) bar->hide();
    mgr->hideTopView();
    if (BoardShooter* shooter = board_.getShooterView()) shooter->setVisible(false);
    if (BoardEnergySlot* slot = board_.getPowerSlotView()) slot->setVisible(false);
    for (CsbNode* b : {getAdd5Button(), getEnergyButton()})
        if (b) b->setVisible(false);
    board_.hideVortex();
    board_.showSlideTipAnim();
}

// Undoes onWatchAllBallsOn step by step. The ball layer goes straight back to the latest y without
// a slide, and the stored origin position is updated with it so the two stay in agreement.
void BoardSideControls::onWatchAllBallsOff() {
    if (eng::Node* layer = watchDragLayer_) dispatcher()->removeEventListenersForTarget(layer);
    const float latest = board_.getLatestMapY();
    if (eng::Node* balls = board_.getBallParent()) balls->setPositionY(latest);
    board_.setBallParentOrginPosition(eng::Vec2(0.f, latest));
    eng::NotificationCenter::getInstance()->postNotification("noti_game_black_mask_off");
    GameHub* mgr = GameHub::get();
    if (BoardBoosterBar* bar = PlayViews::get()->getPropView()) bar->show();
    mgr->showTopView();
    if (BoardShooter* shooter = board_.getShooterView()) shooter->setVisible(true);
    // The slot was hidden regardless of its state, so it comes back only if getOriginVisible says
    // it should be showing.
    if (BoardEnergySlot* slot = board_.getPowerSlotView(); slot && slot->getOriginVisible()) slot->showSlot();
    for (CsbNode* b : {getAdd5Button(), getEnergyButton()})
        if (b) b->setVisible(true);
    board_.showVortex();
    board_.hideSlideTipAnim();
}

// --- the ad buttons ---------------------------------------------------------------------------------

void BoardSideControls::showBtnAdd5(bool show) {
    // A button on its way out still fills its slot, so a request to show it during the exit
    // animation does nothing.
    if (show && !add5Button_ && add5Uses_ >= 1)
        showSideButton(true);
    else if (!show && add5Button_)
        removeSideButton(true);
}

void BoardSideControls::showBtnEnergy(bool show) {
    if (show && !energyButton_)
        showSideButton(false);
    else if (!show && energyButton_)
        removeSideButton(false);
}

void BoardSideControls::refreshEnergyButton() {
    CsbNode* node = energyButton_;
    eng::ui::Widget* b = buttonOf(node);
    // A leaving button had its touch switched off by removeSideButton; refreshing it here could
    // make it clickable again.
    if (!b || node->getName() == kLeavingName) return;
    BoardEnergySlot* slot = board_.getPowerSlotView();
    const bool open = slot && !slot->fill() && slot->isVisible();
    b->setTouchEnabled(open);
    b->setOpacity(open ? 255 : kDimmedOpacity);
}

// Builds either ad button from the same animation file and swaps the picture and number to suit.
// The order at the end matters: the node must be in sideButtons_ before the layout runs, or it
// would get no place.
void BoardSideControls::showSideButton(bool add5) {
    CsbNode* node = CsbNode::create(kSideButtonCsb, true);
    if (!node) return;
    board_.addChild(node, add5 ? kAdd5Depth : kEnergyDepth);
    // No clicks while the button is still coming in; the end of "show" decides whether it becomes
    // touchable.
    if (eng::ui::Widget* b = buttonOf(node)) b->setTouchEnabled(false);
    if (auto* box = dynamic_cast<eng::Sprite*>(node->getSubNode("btn/anim/anim0/box")))
        if (eng::SpriteFrame* frame =
                get_sprite_frame(add5 ? "res/game/img/btn_ads2.png" : "res/game/img/btn_ads1.png"))
            box->setSpriteFrame(frame);
    if (auto* number = dynamic_cast<eng::ui::Text*>(node->getSubNode("btn/anim/anim0/number"))) {
        if (add5 && number->getLabelRenderer()) number->getLabelRenderer()->setAdditionalKerning(-7.f);
        if (!add5) number->setString("+1");
    }
    // The animation callback holds the board weakly, so it can find out that the board has gone
    // before using it.
    eng::WeakRef<GameBoard> self(&board_);
    node->play("show", false, [node, add5, self](const std::string&) {
        GameBoard* board = self;
        if (!add5 && board)
            board->refreshEnergyButton();  // the slot may have filled while the button came in
        else if (eng::ui::Widget* b = buttonOf(node))
            b->setTouchEnabled(true);
        loopWait(node);
    });
    node->clickCallback = [this, add5](eng::ui::Widget*) { clickAdButton(add5); };
    buttonSlot(add5) = node;
    sideButtons_.emplace_back(node);
    // The new node still stands at (0, 0), which updateBtnsPostion takes as not yet placed, so it
    // appears at its home instead of sliding there.
    updateBtnsPostion();
}

void BoardSideControls::removeSideButton(bool add5) {
    CsbNode* node = buttonSlot(add5);
    if (!node || node->getName() == kLeavingName) return;  // already on its way out
    // The name doubles as the leaving state: it stops a second removal and makes
    // refreshEnergyButton pass the node by.
    node->setName(kLeavingName);
    if (eng::ui::Widget* b = buttonOf(node)) b->setTouchEnabled(false);
    // Takes the node out of the list before the layout runs, so the buttons above it move down
    // into the gap. The slot is cleared only if it still holds this node, so a different button
    // stored there would be kept.
    auto leave = [this, node, add5]() {
        sideButtons_.erase(std::remove_if(sideButtons_.begin(), sideButtons_.end(),
                                          [node](const eng::WeakRef<CsbNode>& b) { return b.get() == node; }),
                           sideButtons_.end());
        updateBtnsPostion();
        if (buttonSlot(add5).get() == node) buttonSlot(add5).reset();
        node->setVisible(false);
        node->runAction(eng::RemoveSelf::create());  // not inside its own timeline's call
    };
    // Without a "get" animation there would be no "finish" event to wait for, so the button leaves
    // at once.
    if (!node->existAnim("get")) {
        leave();
        return;
    }
    node->play("get", false, [leave](const std::string& event) {
        if (event == "finish") leave();
    });
}

void BoardSideControls::clickAdButton(bool add5) {
    BoardShooter* shooter = board_.getShooterView();
    BoardEnergySlot* slot = board_.getPowerSlotView();
    // The comparison is by order: KIND_PROP_BOMB and each kind with a higher value block the
    // energy ad, so the order of the kinds in the enum matters here.
    if (!add5 && shooter && shooter->getWaitShootingBall() &&
        shooter->getWaitShootingBall()->getKindType() >= BaseBall::KIND_PROP_BOMB)
        return;  // a booster ball waits in the shooter
    // A full energy slot has nothing to gain: the player is told as if no ad were ready.
    if (!add5 && slot && slot->fill()) {
        tipRewardedAdNotReady();
        return;
    }
    // The result belongs to the board: an ad that ends after the level has gone reaches nothing.
    showRewardedAd(
        &board_, add5 ? "5balls" : "energy", [this, add5] { onAdButtonRewarded(add5); }, nullptr);
}

void BoardSideControls::onAdButtonRewarded(bool add5) {
    UtilsDelegate::getInstance()->logEventAdsReward(rewardName(add5 ? kAdd5RewardItem : kEnergyRewardItem),
                                                    1.0);
    if (add5) {
        // The button is handed to the animation before the use is counted, while it is still in
        // its slot; the removal below may clear the slot at once.
        if (BoardShooter* shooter = board_.getShooterView()) shooter->playAddBallAnim(getAdd5Button(), 5);
        // Uses start at 1, so the first reward brings the count to 0 and the button leaves.
        // showBtnAdd5 then refuses to bring it back.
        if (--add5Uses_ < 1) showBtnAdd5(false);
    } else {
        if (BoardEnergySlot* slot = board_.getPowerSlotView()) slot->chargeFullPower();
        if (--energyUses_ < 1) showBtnEnergy(false);
    }
}

// Gives each button the home of its index. A node at exactly (0, 0) is new and is placed directly,
// one already home is left alone, and the others slide. When the lowest of two buttons leaves, the
// other moves from index 1 to 0 and slides from y 530 to 390 in 0.2 seconds, then plays "move" and
// returns to its waiting loop.
void BoardSideControls::updateBtnsPostion() {
    for (size_t k = 0; k < sideButtons_.size(); ++k) {
        CsbNode* node = sideButtons_[k];
        if (!node) continue;
        const eng::Vec2 home = sideButtonHome(k);
        const eng::Vec2 at = node->getPosition();
        if (at == eng::Vec2(0.f, 0.f)) {
            node->setPosition(home);
        } else if (at != home) {
            node->gotoFrame(250);
            node->runAction(eng::Sequence::create(
                eng::MoveTo::create(0.2f, home), eng::CallFunc::create([node]() {
                    node->play("move", false, [node](const std::string&) { loopWait(node); });
                })));
        }
    }
}

void BoardSideControls::showAlphaBtns(bool dim) {
    // Repeated calls with the same state start no further fades.
    if (dim == sideButtonsDimmed_) return;
    sideButtonsDimmed_ = dim;
    for (CsbNode* node : sideButtons_) {
        // A button that takes no touch, such as an energy button with a full slot, is passed over
        // and keeps the opacity it has.
        if (!touchable(node)) continue;
        // Fading the node affects its children only with cascading on.
        node->setCascadeOpacityEnabled(true);
        node->runAction(eng::FadeTo::create(0.16f, dim ? kDimmedOpacity : 255));
    }
}

// --- a booster chosen and put back ----------------------------------------------------------------------

void BoardSideControls::blockTouchesWhileSliding() {
    board_.forbidTouch(true);
    eng::WeakRef<GameBoard> self(&board_);
    board_.runAction(
        eng::Sequence::create(eng::DelayTime::create(kAsideSlide), eng::CallFunc::create([self]() {
                                  if (GameBoard* board = self) board->forbidTouch(false);
                              })));
}

void BoardSideControls::onWaitUseProp() {
    if (CheckUI* check = checkUI_) check->hide();
    // With no buttons nothing slides, so touches need not be blocked.
    if (sideButtons_.empty()) return;
    for (size_t k = 0; k < sideButtons_.size(); ++k) {
        // Measured from the home place, not the current one, so a second call does not push the
        // button further: x is -300 - 200 = -500 each time.
        const eng::Vec2 aside = sideButtonHome(k) - eng::Vec2(kAsideShift, 0.f);
        if (CsbNode* node = sideButtons_[k]) node->runAction(eng::MoveTo::create(kAsideSlide, aside));
    }
    blockTouchesWhileSliding();
}

void BoardSideControls::onCancelUseProp() {
    if (board_.getLevelEnded() || !board_.hasOpened())
        return;  // before play or after the end the panel stays away
    if (CheckUI* check = checkUI_; check && !check->isVisible()) check->show();
    bool moving = false;
    for (size_t k = 0; k < sideButtons_.size(); ++k) {
        CsbNode* node = sideButtons_[k];
        const eng::Vec2 home = sideButtonHome(k);
        // Only x is compared, since stepping aside changes only x. A button already in its column
        // is not moved and causes no touch block.
        if (!node || node->getPositionX() == home.x) continue;
        node->runAction(eng::MoveTo::create(kAsideSlide, home));
        moving = true;
    }
    if (moving) blockTouchesWhileSliding();
}

// Unlike removeSideButton, this forgets the buttons at once and lets them finish their exit alone.
// The lambda therefore uses only the node and runs no layout.
void BoardSideControls::hideSideButtons() {
    for (CsbNode* node : sideButtons_) {
        if (!node) continue;
        if (eng::ui::Widget* b = buttonOf(node)) b->setTouchEnabled(false);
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
    // Clearing the list and both slots now means that later layout, dimming or booster calls no
    // longer reach the departing nodes.
    sideButtons_.clear();
    add5Button_.reset();
    energyButton_.reset();
}
