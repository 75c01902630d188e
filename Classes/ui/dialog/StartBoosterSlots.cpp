/*
 * Runs three booster slots inside a dialog's layout. decideDraw and decideTap hold the rules for a
 * slot's look and for a press, working only on the facts passed in; setItem and onSlotTap gather
 * those facts from GameData and carry out the result. The selection lives in the tag of each
 * slot's "btn" and the prop id in the slot's own tag, so initItems must run before slots can be
 * found by id. commitSelection turns chosen ids into use flags and spends items. The tip hand
 * blocks touches for a moment, and onDialogExit returns them if the dialog leaves early.
 */
#include "ui/dialog/StartBoosterSlots.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "data/LocalDay.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "feature/streak/StreakConfig.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "ui/dialog/CCInt.h"
#include "ui/dialog/LevelDialogText.h"
#include "ui/dialog/NextHelpDialog.h"
#include "ui/dialog/NextShopDialog.h"
#include "utils/Audio.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {

// The buttons' tags in the level-start layouts.
constexpr int kPlayTag = 20001;
constexpr int kAdsTag = 20002;
constexpr int kHelpTag = 20003;
// A booster slot's "btn" carries its selection in its tag.
constexpr int kSelectedTag = 1;
constexpr int kUnselectedTag = 0;

constexpr const char* kLockFont = "res/dialog/nextlevel/img/lv_fnt/";
constexpr const char* kTimeFont = "res/dialog/nextlevel/img/time_fnt/";
constexpr const char* kCountFont = "res/dialog/nextlevel/img/prop_fnt/";
constexpr const char* kCountBadge = "res/dialog/nextlevel/img/dpr_prop_quantuty.png";
constexpr const char* kBuyBadge = "res/dialog/nextlevel/img/dpr_prop_propbuy.png";
constexpr int kTipZ = 200;
constexpr float kTipHalf = 60.f;  // a touch within this square around the tip leaves it open

// Accepts null, since a node may be absent, as the mask is outside LevelStart.
void setShown(eng::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

std::string timerKey(int propId) {
    return "next_item_time_id_" + std::to_string(propId);
}

// Gives null for other ids; commitSelection filters the ids first, so its event always has a name.
const char* useEventOf(int propId) {
    switch (propId) {
        case ITEM_PROP_SLOT:
            return "start_use_superring";
        case ITEM_PROP_LIGHT_BALL:
            return "start_use_lightning";
        case ITEM_PROP_ENERGY:
            return "start_use_energy";
        default:
            return nullptr;
    }
}

void setUseFlag(GameData* data, int propId) {
    if (propId == ITEM_PROP_SLOT) data->setPropSlotUseState(true);
    if (propId == ITEM_PROP_LIGHT_BALL) data->setPropLightBallUseState(true);
    if (propId == ITEM_PROP_ENERGY) data->setPropEnergyUseState(true);
}

}  // namespace

// The first matching look wins: locked, selected, hand tip, countdown, then count or buy. With
// unlock level 12, level 11 gives Locked. Level 12 at level start gives HandTip even with no
// items, as long as the tip was not shown before and nothing is selected. Level 13 with 90 seconds
// remaining gives Countdown, and with no time left 2 items give Count and 0 give Buy.
StartBoosterSlots::Draw StartBoosterSlots::decideDraw(Variant variant, const DrawFacts& f) {
    const bool start = variant == Variant::LevelStart;
    Draw d;
    // A locked tutorial level plays without start boosters: nothing can stay selected.
    d.selected = f.selected && !(start && f.courseLock);
    if (f.levelId < f.unlockLevel) {
        d.look = Look::Locked;
        return d;
    }
    d.invalid = start && f.courseLock;
    if (d.selected) {
        d.look = Look::Selected;
    } else if (start && !f.courseLock && f.levelId == f.unlockLevel && !f.handTipShown) {
        // The level that unlocks the booster teaches it: the hand goes to the first such slot.
        d.look = Look::HandTip;
        d.takesHand = !f.handTipTaken;
    } else if (f.remaining > 0) {
        d.look = Look::Countdown;
    } else {
        d.look = f.count > 0 ? Look::Count : Look::Buy;
    }
    return d;
}

// The level lock is tested before the course lock, and both before the item count. A slot with no
// items leads to the shop unless something else pays for the use: the tutorial hand at level
// start, a running trial or the win streak. So count 0 gives Shop, but count 0 with a trial
// running gives Toggle.
StartBoosterSlots::Tap StartBoosterSlots::decideTap(Variant variant, const TapFacts& f) {
    const bool start = variant == Variant::LevelStart;
    if (f.levelId < f.unlockLevel) return Tap::UnlockTip;
    if (start && f.courseLock) return Tap::InvalidTip;
    if (f.count < 1 && !(start && f.handSlot) && !f.trialRunning && !f.streakGrants) return Tap::Shop;
    return Tap::Toggle;
}

StartBoosterSlots::StreakQuery StartBoosterSlots::streakFromConfig() {
    return [](int id) { return StreakConfig::getIntance(false)->isOpen(id); };
}

int StartBoosterSlots::commitSelection(Variant variant, const std::vector<int>& selectedIds, bool courseLock,
                                       int handTipPropId, const StreakQuery& streak, int levelId,
                                       int targetType) {
    GameData* data = GameData::getInstance(false);
    // Only this attempt's choice reaches the level: flags left by an earlier attempt are dropped.
    data->setPropSlotUseState(false);
    data->setPropEnergyUseState(false);
    data->setPropLightBallUseState(false);
    data->setPropAdd3UseState(false);
    data->setPropAdd5UseState(false);
    // The flags are already cleared here, so a course-locked level starts with none set and no
    // item spent.
    if (courseLock) return 0;
    const bool start = variant == Variant::LevelStart;
    for (int id : selectedIds) {
        // Ids without a use flag are dropped before anything is logged or spent.
        if (id != ITEM_PROP_SLOT && id != ITEM_PROP_ENERGY && id != ITEM_PROP_LIGHT_BALL) continue;
        setUseFlag(data, id);
        if (start)
            UtilsDelegate::getInstance()->logEventNameII(useEventOf(id), "now_level", levelId, "value",
                                                         levelId);
        if (start && id == handTipPropId) {
            data->setAlreadyHandTip(id, true);  // the booster's tutorial use is free
        } else if (streak && streak(id)) {
            // granted by the win streak
        } else {
            char label[48];
            if (start)
                std::snprintf(label, sizeof(label), "next_%d", id);
            else
                std::snprintf(label, sizeof(label),
                              targetType == LEVEL_TARGET_COINS ? "challenge_fail_%d" : "level_fail_%d", id);
            logEventUseProp(id, 1, label, start ? -1 : levelId);
            data->addItemCount(id, -1);
        }
    }
    // 109 is asked first, so if both 109 and 110 are open the result is 3 and the Add5 flag stays
    // false. The return value and the flag set always belong together.
    if (streak && streak(109)) {
        data->setPropAdd3UseState(true);
        return 3;
    }
    if (streak && streak(110)) {
        data->setPropAdd5UseState(true);
        return 5;
    }
    return 0;
}

StartBoosterSlots::StartBoosterSlots(BaseDialog* owner, Variant variant, int levelId, bool courseLock)
    : owner_(owner), variant_(variant), levelId_(levelId), courseLock_(courseLock) {}

// A null start node gives null, so lookups can be chained, as with "btn" and then "root", and
// checked once at the end.
eng::Node* StartBoosterSlots::sub(eng::Node* from, const std::string& path) const {
    CsbNode* csb = owner_ ? owner_->getCsbNode() : nullptr;
    if (!csb || !from) return nullptr;
    return csb->getSubNode(path, from);
}

eng::Node* StartBoosterSlots::getItemsNode() const {
    CsbNode* csb = owner_ ? owner_->getCsbNode() : nullptr;
    return csb ? csb->getSubNode("base/items") : nullptr;
}

// Matches the tag written by setItem, so a slot that was never drawn through it is not found.
eng::Node* StartBoosterSlots::findSlot(int propId) const {
    eng::Node* items = getItemsNode();
    if (!items) return nullptr;
    for (eng::Node* child : items->getChildren())
        if (child->getTag() == propId) return child;
    return nullptr;
}

// Redraws one slot from current data. Passing false for select does not clear a selection, because
// the button's tag is read as well; to deselect, the tag must be changed first, as onSlotTap does.
// Calling it again is the normal way to refresh after a tap, a purchase or an expired trial.
void StartBoosterSlots::setItem(eng::Node* slot, int propId, bool select) {
    if (!slot) return;
    slot->setTag(propId);
    eng::Node* btn = sub(slot, "btn");
    eng::Node* root = sub(btn, "root");
    if (!btn || !root) return;
    GameData* data = GameData::getInstance(false);
    const bool start = variant_ == Variant::LevelStart;

    DrawFacts facts;
    facts.levelId = levelId_;
    facts.unlockLevel = data->getPropUnlockLvById(propId);
    facts.count = data->getPropCountById(propId);
    // Expiry 1000 at time 910 leaves 90; an expiry already past gives a negative value, which
    // decideDraw treats as no countdown.
    facts.remaining = static_cast<long long>(data->getPropExpireTimeById(propId)) - gameNow();
    facts.selected = select || btn->getTag() == kSelectedTag;
    facts.courseLock = courseLock_;
    facts.handTipShown = data->getAlreadyHandTip(propId);
    facts.handTipTaken = handTipPropId_ != -1;
    const Draw draw = decideDraw(variant_, facts);
    // The decision is written back, so a selection refused by a course lock is also gone for
    // selectedIds.
    btn->setTag(draw.selected ? kSelectedTag : kUnselectedTag);

    eng::Node* add = sub(root, "add");
    eng::Node* mask = start ? sub(add, "mask") : nullptr;
    if (mask) mask->setLocalZOrder(1);
    if (eng::SpriteFrame* frame = get_sprite_frame("res/dialog/nextlevel/img/dpr_prop_%d.png", propId))
        if (auto* picture = dynamic_cast<eng::Sprite*>(sub(root, "prop"))) picture->setSpriteFrame(frame);

    // The slot's own tap replaces the layout's click report, so it never reaches the dialog's
    // button handler (which would block the dialog's touches for a tag it does not know).
    if (auto* button = dynamic_cast<eng::ui::Widget*>(btn))
        button->addClickEventListener([this, slot, propId](eng::Ref*) { onSlotTap(slot, propId); });

    eng::Node* lock = sub(root, "lock");
    eng::Node* time = sub(root, "time");
    eng::Node* timeText = time ? time->getChildByName("txt") : nullptr;
    // A look without a countdown must stop the tick left from an earlier draw, or it would go on
    // updating the time and redraw the slot at expiry.
    if (timeText && draw.look != Look::Countdown) timeText->unschedule(timerKey(propId));

    if (draw.look == Look::Locked) {
        setShown(lock, true);
        for (const char* name : {"light", "select", "time", "add", "invalid"})
            setShown(root->getChildByName(name), false);
        setDigitText(owner_, lock, "lv", kLockFont, "L" + std::to_string(facts.unlockLevel), 0.f);
        return;
    }
    setShown(lock, false);
    if (start) {
        setShown(sub(root, "invalid"), draw.invalid);
        setShown(mask, draw.invalid);
    }
    const bool selected = draw.look == Look::Selected;
    setShown(sub(root, "light"), selected);
    setShown(sub(root, "select"), selected);
    // A selected or tutorial slot shows neither time nor badge. The hand is given to one slot
    // only: recording its id makes handTipTaken true for the slots drawn after it.
    if (selected || draw.look == Look::HandTip) {
        setShown(time, false);
        setShown(add, false);
        if (draw.takesHand) {
            handTipPropId_ = propId;
            showTipHand(slot, true);
        }
        return;
    }
    if (draw.look == Look::Countdown) {
        setShown(time, true);
        setShown(add, false);
        eng::Node* label = setDigitText(owner_, time, "txt", kTimeFont, minutesSeconds(facts.remaining), 0.f);
        if (!label) return;
        // Drops a tick from an earlier draw before starting the new one, so a redraw does not
        // leave two under the same key.
        label->unschedule(timerKey(propId));
        // The expiry is read again each second, so a trial extended meanwhile keeps counting. At
        // zero the slot is redrawn and falls to its count or buy look.
        label->schedule(
            [this, slot, propId, label, time](float) {
                const long long left =
                    static_cast<long long>(GameData::getInstance(false)->getPropExpireTimeById(propId)) -
                    gameNow();
                setDigitText(owner_, time, "txt", kTimeFont, minutesSeconds(left), 0.f);
                if (left <= 0) {
                    label->unschedule(timerKey(propId));
                    setItem(slot, propId, false);
                }
            },
            1.0f, timerKey(propId));
        return;
    }
    setShown(time, false);
    setShown(add, true);
    const bool hasCount = draw.look == Look::Count;
    if (auto* badge = dynamic_cast<eng::ui::Button*>(add)) {
        const char* picture = hasCount ? kCountBadge : kBuyBadge;
        badge->loadTextures(picture, picture, "", eng::ui::Widget::TextureResType::PLIST);
        badge->setEnabled(true);
        // The badge lies inside the slot's button, so it must not take the tap meant for that
        // button.
        badge->setTouchEnabled(false);
    }
    SpriteText* count = setDigitText(owner_, add, "txt", kCountFont, std::to_string(facts.count), 0.f);
    if (count) count->setVisible(hasCount);
}

void StartBoosterSlots::updateItem(int propId, bool select) {
    setItem(findSlot(propId), propId, select);
}

// Slots the streak grants start out selected. The query is kept for later taps, and an empty one
// preselects nothing.
void StartBoosterSlots::initItems(const StreakQuery& streak) {
    streak_ = streak;
    eng::Node* items = getItemsNode();
    if (!items) return;
    for (int i = 0; i < 3; ++i) {
        eng::Node* slot = sub(items, kItemNames[i]);
        setItem(slot, kSlotIds[i], streak && streak(kSlotIds[i]));
    }
}

// Ids come in child order, which can differ from the order of kSlotIds.
std::vector<int> StartBoosterSlots::selectedIds() const {
    std::vector<int> ids;
    eng::Node* items = getItemsNode();
    if (!items) return ids;
    for (eng::Node* slot : items->getChildren()) {
        eng::Node* btn = slot->getChildByName("btn");
        if (btn && btn->getTag() == kSelectedTag) ids.push_back(slot->getTag());
    }
    return ids;
}

void StartBoosterSlots::onSlotTap(eng::Node* slot, int propId) {
    Audio::getInstance()->playEffect("audio/e_Button");
    showTipHand(slot, false);
    GameData* data = GameData::getInstance(false);
    TapFacts facts;
    facts.levelId = levelId_;
    facts.unlockLevel = data->getPropUnlockLvById(propId);
    facts.count = data->getPropCountById(propId);
    facts.courseLock = courseLock_;
    facts.handSlot = propId == handTipPropId_;
    // The same condition as a positive remaining time in setItem, so a slot showing a countdown
    // can be selected with no items in stock.
    facts.trialRunning = gameNow() < data->getPropExpireTimeById(propId);
    const StreakQuery streak = streak_ ? streak_ : streakFromConfig();
    facts.streakGrants = streak(propId);
    switch (decideTap(variant_, facts)) {
        case Tap::UnlockTip:
            showUnlockTip(slot);
            return;
        case Tap::Shop:
            if (NextShopDialog* shop = NextShopDialog::create(propId)) GameHub::get()->showDialog(shop);
            return;
        // Falling through is harmless to the selection: this case needs a course lock at level
        // start, and there decideDraw clears whatever the toggle set. The slot is redrawn
        // unselected with the tip above it.
        case Tap::InvalidTip:
            showInvalidTip(slot);
            [[fallthrough]];
        case Tap::Toggle: {
            eng::Node* btn = slot->getChildByName("btn");
            if (btn) btn->setTag(btn->getTag() == kSelectedTag ? kUnselectedTag : kSelectedTag);
            setItem(slot, propId, false);
            return;
        }
    }
}

// Shows or removes the tutorial hand over a slot. handBlocking_ records that this object holds the
// touch block, so each of the ways out, a tap, a failed creation, the end of the animation or the
// dialog's exit, releases it only if it is still held.
void StartBoosterSlots::showTipHand(eng::Node* slot, bool show) {
    if (!slot) return;
    if (!show) {
        slot->removeChildByName("tip_mask");
        slot->removeChildByName("tip_hand");
        if (handBlocking_) {
            handBlocking_ = false;
            GameHub::get()->forbidTouch(false);
        }
        return;
    }
    GameHub::get()->forbidTouch(true);
    handBlocking_ = true;
    slot->setLocalZOrder(100);
    auto* mask =
        eng::ui::ImageView::create("res/common/img/black.png", eng::ui::Widget::TextureResType::PLIST);
    CsbNode* hand = CsbNode::create(kHandPath, false);
    if (!mask || !hand) {
        handBlocking_ = false;
        GameHub::get()->forbidTouch(false);
        return;
    }
    mask->setName("tip_mask");
    mask->setScale9Enabled(true);
    mask->setCapInsets(eng::Rect(4, 4, 2, 2));
    mask->setContentSize(eng::Size(2000, 4000));
    // The mask takes touches itself, so controls beneath it stay out of reach after the block
    // ends. At z order -1 it lies behind the slot's own content, which remains free to tap.
    mask->setTouchEnabled(true);
    mask->setEnabled(true);
    mask->setOpacity(0);
    slot->addChild(mask, -1);
    hand->setName("tip_hand");
    hand->setVisible(false);
    slot->addChild(hand, 100);
    // Touches return after about 0.82 seconds: 0.1 delay, 0.4 fade and two scale steps of 0.16.
    // The hand stays hidden until the fade is done.
    mask->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.1f), eng::FadeTo::create(0.4f, 178), eng::CallFunc::create([this, hand] {
            hand->setVisible(true);
            hand->runAction(eng::Sequence::create(eng::ScaleTo::create(0.16f, 1.2f),
                                                  eng::ScaleTo::create(0.16f, 1.f),
                                                  eng::CallFunc::create([this, hand] {
                                                      hand->play(0, true);
                                                      if (handBlocking_) {
                                                          handBlocking_ = false;
                                                          GameHub::get()->forbidTouch(false);
                                                      }
                                                  }),
                                                  nullptr));
        }),
        nullptr));
}

// If the dialog leaves in mid-animation, the callback that lifts the block may not run, so it is
// lifted here.
void StartBoosterSlots::onExit() {
    if (handBlocking_) {
        handBlocking_ = false;
        GameHub::get()->forbidTouch(false);
    }
}

// The count must arrive as a CCInt; null or another type adds nothing. At level start the bought
// booster is also selected at once, while in the other variant the slot keeps its state.
void StartBoosterSlots::addBought(int propId, eng::Ref* count) {
    auto* added = dynamic_cast<CCInt*>(count);
    if (!added) return;
    GameData::getInstance(false)->addItemCount(propId, added->value);
    updateItem(propId, variant_ == Variant::LevelStart);
}

// Touch is blocked before the action runs, and an action that was supplied is left to release it.
// Help, an unknown tag or an empty action releases it here, since nothing else would.
void StartBoosterSlots::onButton(eng::ui::Widget* button, const ButtonActions& actions) {
    if (!button) return;
    owner_->forbidTouch(true);
    const std::function<void(eng::Ref*)>* action = nullptr;
    switch (button->getTag()) {
        case BaseDialog::kCloseTag:
            action = &actions.close;
            break;
        case kPlayTag:
            action = &actions.play;
            break;
        case kAdsTag:
            action = &actions.ads;
            break;
        case kHelpTag:
            owner_->showDialog(NextHelpDialog::create());
            break;
        default:
            break;
    }
    if (action && *action) {
        (*action)(button);
        return;
    }
    owner_->forbidTouch(false);
}

void StartBoosterSlots::onDialogExit() {
    onExit();
}

// The listener swallows each touch it receives, so the touch that closes a tip does not also press
// what lies beneath. In the tip's own coordinates a touch at (50, -20) leaves it open and one at
// (70, 0) closes it.
void StartBoosterSlots::addTipTouchClose(eng::Node* tip) {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, tip](eng::Touch* touch, eng::Event*) {
        const eng::Vec2 p = tip->convertToNodeSpace(touch->getLocation());
        if (!eng::Rect(-kTipHalf, -kTipHalf, 2 * kTipHalf, 2 * kTipHalf).containsPoint(p)) {
            closeUnlockTip();
            closeInvalidTip();
        }
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, tip);
}

void StartBoosterSlots::showUnlockTip(eng::Node* slot) {
    if (!slot) return;
    const int propId = slot->getTag();
    // Asking again for the same slot keeps the open tip instead of restarting its animation.
    if (unlockTip_ && unlockTip_->getTag() == propId) return;
    if (unlockTip_) {
        closeUnlockTip();
        closeInvalidTip();
    }
    CsbNode* tip = CsbNode::create(kUnlockTipPath, false);
    if (!tip) return;
    tip->setTag(propId);
    slot->addChild(tip, kTipZ);
    tip->play("show", false);
    const int unlock = GameData::getInstance(false)->getPropUnlockLvById(propId);
    if (auto* text = dynamic_cast<eng::ui::Text*>(tip->getSubNode("root/txt")))
        text->setString(formatWithNumber(getLocalString("unlock_tip"), unlock));
    addTipTouchClose(tip);
    unlockTip_ = tip;
}

// The pointer is cleared first, so another tip can open while this one plays "hide". Its listener
// goes at once, or the fading tip would still swallow touches. Without a "hide" animation no end
// callback would come, so the node is removed directly.
void StartBoosterSlots::closeUnlockTip() {
    auto* tip = dynamic_cast<CsbNode*>(unlockTip_);
    unlockTip_ = nullptr;
    if (!tip) return;
    eng::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(tip);
    eng::Timeline* line = tip->getCsbTimeline();
    if (!line || !line->hasAnimation("hide")) {
        tip->removeFromParent();
        return;
    }
    line->setAnimationEndCallFunc("hide", [tip] { tip->removeFromParent(); });
    tip->play("hide", false);
}

void StartBoosterSlots::showInvalidTip(eng::Node* slot) {
    if (!slot || !slot->getParent()) return;
    const int propId = slot->getTag();
    if (invalidTip_ && invalidTip_->getTag() == propId) return;
    if (invalidTip_) {
        closeInvalidTip();
        closeUnlockTip();
    }
    // The slot's side picks the layout: x of -150 gives tip0, 0 gives tip1 and 150 gives tip2.
    const float x = slot->getPositionX();
    const char* path = x < 0.f   ? "res/dialog/nextlevel/ui/tip0.csb"
                       : x > 0.f ? "res/dialog/nextlevel/ui/tip2.csb"
                                 : "res/dialog/nextlevel/ui/tip1.csb";
    CsbNode* tip = CsbNode::create(path, false);
    if (!tip) return;
    tip->setTag(propId);
    // This tip is a sibling of the slot, not its child as the unlock tip is, so it needs the
    // slot's position in the parent.
    tip->setPosition(slot->getPosition() + eng::Vec2(0.f, 4.f));
    slot->getParent()->addChild(tip, kTipZ);
    tip->play("show", false);
    if (auto* text = dynamic_cast<eng::ui::Text*>(tip->getSubNode("root/bg/txt")))
        text->setString(getLocalString("trial_props_invalid_tip"));
    addTipTouchClose(tip);
    invalidTip_ = tip;
}

// Closes without an animation; with no tip open it does nothing, so callers need not check.
void StartBoosterSlots::closeInvalidTip() {
    eng::Node* tip = invalidTip_;
    invalidTip_ = nullptr;
    if (!tip) return;
    eng::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(tip);
    tip->removeFromParent();
}
