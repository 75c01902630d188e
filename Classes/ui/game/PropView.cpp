/*
 * Drives the four in-level boosters: painting, choosing, cancelling, buying and using up. Each
 * slot's state sits in boosters_, and its id, also the button's tag, leads from a tap through
 * slotOf() back to it. A choice posts the booster's "sel" notification and switches the bar to its
 * cancel side; the count falls only when the "used" notification arrives, so cancelling costs
 * nothing. Added boosters come in by notification too and are chosen at once. Buttons are looked
 * up in onInitView() and painted from onEnterView() on; slots whose button is missing are passed
 * over.
 */
#include "ui/game/PropView.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/UtilsDelegate.h"
#include "ui/base/CsbNode.h"
#include "ui/base/GameHub.h"
#include "ui/base/SpriteText.h"
#include "ui/dialog/CCInt.h"
#include "ui/dialog/LevelDialogText.h"
#include "ui/game/PropConfig.h"
#include "ui/game/PropDialog.h"
#include "ui/game/ShooterView.h"
#include "utils/CStrinCfg.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kLayout = "res/game/ui/prop/PropView1.csb";
constexpr const char* kTipLayout = "res/game/ui/prop/tip.csb";
constexpr const char* kHandLayout = "res/game/ui/Animation/anim79_Hand.csb";
constexpr const char* kLevelFont = "res/game/img/prop/fnt_lv/";
constexpr const char* kCountFont = "res/game/img/prop/fnt_prop/";
constexpr const char* kCountBadge = "res/game/img/prop/propquantity.png";
constexpr const char* kBuyBadge = "res/game/img/prop/propbuy.png";
constexpr int kTagCancel = 10001;
// In place of a count, this means the booster may be used without running out. It is less than 1,
// so tests for an empty slot must let it through explicitly.
constexpr int kUnlimited = -1;
constexpr float kTipSquare = 120.f;  // a touch outside this square round the tip closes it
constexpr float kTipHalfWidth = 150.f;
constexpr float kToastDelay = 1.f;
constexpr float kHandDelay = 0.5f;

// A touch listener that never takes the touch: the tap goes on to the buttons below.
void listenWithoutClaiming(eng::Node* target, std::function<void(eng::Touch*)> onBegan) {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [onBegan = std::move(onBegan)](eng::Touch* touch, eng::Event*) {
        onBegan(touch);
        return false;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               target);
}

// Leaves the picture as it is when the node is no sprite or the frame isn't found. The name is
// passed through "%s" so that a percent sign in it can't be taken for a format.
void showPicture(eng::Node* node, const std::string& frameName) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (!sprite) return;
    if (eng::SpriteFrame* frame = get_sprite_frame("%s", frameName.c_str())) sprite->setSpriteFrame(frame);
}

}  // namespace

PropView* PropView::create() {
    return eng::createAutoreleased<PropView>();
}

PropView::PropView() {
    setClassName("PropView");
    csbPath = kLayout;
    setUsedPlistVec({"res/game/plist/prop"});
    // The stem is completed to a notification name, as in "noti_prop_lighting_" plus "sel". Its
    // spelling must agree with the names in onInitListners() and in
    // PropDialog::notificationName().
    boosters_[kLightning].id = PropId::kLightning;
    boosters_[kLightning].stem = "noti_prop_lighting_";
    boosters_[kLightning].word = "thunder";
    boosters_[kLaser].id = PropId::kLaser;
    boosters_[kLaser].stem = "noti_prop_laser_";
    boosters_[kLaser].word = "beam";
    boosters_[kClearColor].id = PropId::kClearColor;
    boosters_[kClearColor].stem = "noti_prop_clear_color_";
    boosters_[kClearColor].word = "darkball";
    boosters_[kBomb].id = PropId::kBomb;
    boosters_[kBomb].stem = "noti_prop_bomb_";
    boosters_[kBomb].word = "holylight";

    GameData* data = GameData::getInstance(false);
    for (int s = 0; s < kSlotCount; ++s) boosters_[s].count = savedCount(static_cast<Slot>(s));
    boosters_[kBomb].openLevel = data->getPropBombUnlockLv();
    boosters_[kLightning].openLevel = data->getPropLightUnlockLv();
    boosters_[kClearColor].openLevel = data->getPropClearUnlockLv();
    boosters_[kLaser].openLevel = data->getPropLaserUnlockLv();

    level_ = data->getLevelData();
    // The level against which locks are judged. On a coin level it is the one before the best new
    // level, so 41 there gives 40.
    levelInUse_ = isCoinLevel() ? data->getBestNewLevelId() - 1 : data->getCurLevelId();
    if (level_ && !isCoinLevel()) {
        // The level that introduces a booster lets the player use it freely, one booster only.
        for (Slot s : {kBomb, kLightning, kClearColor, kLaser}) {
            // Should two boosters share this opening level, the first in the order of the loop
            // becomes unlimited and the other keeps its saved count.
            if (boosters_[s].openLevel != levelInUse_) continue;
            boosters_[s].count = kUnlimited;  // set directly: the saved count stays as it is
            break;
        }
    }
}

bool PropView::isCoinLevel() const {
    return level_ && level_->targetType == LEVEL_TARGET_COINS;
}

// Maps a booster id to its slot. Ids that have no button here, such as those of the start
// boosters, give -1, and callers must test for it before indexing boosters_.
int PropView::slotOf(int propId) const {
    for (int s = 0; s < kSlotCount; ++s)
        if (boosters_[s].id == propId) return s;
    return -1;
}

int PropView::getPropUnlockLevel(int propId) const {
    const int s = slotOf(propId);
    // For an unknown id the level is out of reach, so a comparison with it reads as locked.
    return s < 0 ? INT_MAX : boosters_[s].openLevel;
}

int PropView::getPropCount(int propId) const {
    const int s = slotOf(propId);
    return s < 0 ? 0 : boosters_[s].count;
}

eng::ui::Widget* PropView::getPropButton(int propId) const {
    const int s = slotOf(propId);
    return s < 0 ? nullptr : boosters_[s].button;
}

int PropView::savedCount(Slot slot) const {
    GameData* data = GameData::getInstance(false);
    switch (slot) {
        case kBomb:
            return data->getPropBombCount();
        case kLightning:
            return data->getPropLightingCount();
        case kClearColor:
            return data->getPropClearColorCount();
        case kLaser:
            return data->getPropLaserCount();
        default:
            return 0;
    }
}

void PropView::writeSavedCount(Slot slot, int n) {
    GameData* data = GameData::getInstance(false);
    switch (slot) {
        case kBomb:
            data->setPropBombCount(n);
            break;
        case kLightning:
            data->setPropLightingCount(n);
            break;
        case kClearColor:
            data->setPropClearColorCount(n);
            break;
        case kLaser:
            data->setPropLaserCount(n);
            break;
        default:
            break;
    }
}

void PropView::setCount(Slot slot, int n) {
    // Anything below -1 becomes 0, while -1 itself passes as the unlimited mark. Going from 3 to 2
    // is saved; setting 2 again writes nothing.
    if (n < kUnlimited) n = 0;
    const bool changed = boosters_[slot].count != n;
    boosters_[slot].count = n;
    // The unlimited mark belongs to this level only: the player's own count is never touched by it.
    if (changed && n != kUnlimited) writeSavedCount(slot, n);
}

void PropView::onInitView() {
    BaseView::onInitView();
    setVisible(false);  // until the board brings it in
    CsbNode* csb = getCsbNode();
    if (!csb) return;
    props_ = csb->getSubNode("_root/props");
    for (int s = 0; s < kSlotCount; ++s) {
        // The slot number is part of the node name, so the values of Slot and the numbers of the
        // layout's "btnProp_" nodes must stay in step.
        Booster& b = boosters_[s];
        b.button = dynamic_cast<eng::ui::Widget*>(
            csb->getSubNode("_root/props/btnProp_" + std::to_string(s) + "/btn"));
        if (!b.button) continue;
        b.button->setTag(b.id);
        convertToSpriteText(csb->getSubNode("lv", b.button), kLevelFont, "L" + std::to_string(b.openLevel),
                            -0.5f);
        convertToSpriteText(csb->getSubNode("val", b.button), kCountFont, "0", -2.f);
    }
    cancelButton_ = dynamic_cast<eng::ui::Widget*>(csb->getSubNode("_root/cancel/btnCancel"));
    cancelDesc_ = csb->getSubNode("_root/cancel/desc");
    if (auto* desc = dynamic_cast<eng::ui::Text*>(cancelDesc_))
        if (desc->getLabelRenderer()) desc->getLabelRenderer()->setAdditionalKerning(-2.f);
    clearLanNodeInfo();
    lanSpriteMap["label_btn_cancel"] =
        dynamic_cast<eng::Sprite*>(csb->getSubNode("_root/cancel/btnCancel/sig"));
    onChangeLanguage(nullptr);
}

void PropView::onInitListners() {
    BaseView::onInitListners();
    addNotiListner(callfuncO_selector(PropView::onBombAdd), "noti_prop_bomb_add");
    addNotiListner(callfuncO_selector(PropView::onLightningAdd), "noti_prop_lighting_add");
    addNotiListner(callfuncO_selector(PropView::onClearColorAdd), "noti_prop_clear_color_add");
    addNotiListner(callfuncO_selector(PropView::onLaserAdd), "noti_prop_laser_add");
    addNotiListner(callfuncO_selector(PropView::onBombUsed), "noti_prop_bomb_used");
    addNotiListner(callfuncO_selector(PropView::onLightningUsed), "noti_prop_lighting_used");
    addNotiListner(callfuncO_selector(PropView::onClearColorUsed), "noti_prop_clear_color_used");
    addNotiListner(callfuncO_selector(PropView::onLaserUsed), "noti_prop_laser_used");
    addNotiListner(callfuncO_selector(PropView::onTopInfoChanged), "game_update_top_info");
}

void PropView::onEnterView() {
    BaseView::onEnterView();
    updatePropState();
}

void PropView::updatePropState() {
    for (int s = 0; s < kSlotCount; ++s) paintButton(static_cast<Slot>(s));
}

// Derives the whole look of a button from level and count. With opening level 12 and level 10 in
// use, the lock and "L12" show. From level 12 on, a count of 3 shows the count badge with "3", a
// count of 0 shows the buy badge without a number, and unlimited shows the count badge with ">".
void PropView::paintButton(Slot slot) {
    Booster& b = boosters_[slot];
    if (!b.button) return;
    CsbNode* csb = getCsbNode();
    const PropInfo info = PropConfig::getInstance(false)->findInfo(b.id);
    b.button->setTag(b.id);
    auto* level = dynamic_cast<SpriteText*>(csb->getSubNode("lv", b.button));
    auto* value = dynamic_cast<SpriteText*>(csb->getSubNode("val", b.button));
    eng::Node* lock = csb->getSubNode("lock", b.button);
    eng::Node* badge = csb->getSubNode("sig", b.button);
    if (level) level->setString("L" + std::to_string(b.openLevel));
    if (value) value->setString(b.count == kUnlimited ? ">" : std::to_string(b.count));
    if (b.count == kUnlimited) showTipHand(b.button);
    // A booster missing from the table comes back with id -1 and keeps the layout's picture.
    if (info.id == b.id && !info.icon.empty())
        showPicture(csb->getSubNode("img", b.button), "res/game/img/prop/" + info.icon + ".png");
    const bool locked = levelInUse_ < b.openLevel;
    if (lock) lock->setVisible(locked);
    if (level) level->setVisible(locked);
    if (badge) badge->setVisible(!locked);
    if (value) value->setVisible(!locked && b.count != 0);
    if (!locked) showPicture(badge, b.count != 0 ? kCountBadge : kBuyBadge);
    // Kept for show(), which brings it up as a toast; without a table record the key is empty and
    // no toast appears.
    if (b.openLevel == levelInUse_) pendingTipKey_ = info.unlimitedTip;
}

void PropView::setPropEnable(bool enabled) {
    if (enabled == propEnable_) return;
    propEnable_ = enabled;
    for (const Booster& b : boosters_)
        if (b.button) b.button->setTouchEnabled(enabled);
    if (cancelButton_) cancelButton_->setTouchEnabled(enabled);
}

void PropView::onBtnClicked(eng::ui::Widget* button) {
    ShooterView* shooter = GameHub::get()->getShooterView();
    // The bar stands before the board brings in the shooter: no shooter, no booster.
    if (!button || !shooter || !shooter->canOprate()) return;
    const int tag = button->getTag();
    if (tag == kTagCancel) {
        onCancelClicked();
        return;
    }
    const int s = slotOf(tag);
    if (s >= 0) onBoosterClicked(static_cast<Slot>(s));
}

void PropView::onBoosterClicked(Slot slot) {
    Booster& b = boosters_[slot];
    // Locked comes first: a locked booster gives the tip even if the player owns some. An open one
    // with none left leads to the purchase dialog, whose boosters come back through onPropAdd().
    if (levelInUse_ < b.openLevel) {
        showUnlockTip(b.button);
        return;
    }
    if (b.count < 1 && b.count != kUnlimited) {
        showDialog(PropDialog::create(b.id));
        return;
    }
    closeUnlockTip();
    // One line a choice, so a scripted run shows what the player did.
    eng::log("PropView: booster %d chosen, %d left", b.id, b.count);
    postNoti(std::string(b.stem) + "sel");
    switchToCancel(slot);
}

void PropView::switchToCancel(Slot slot) {
    cancelShown_ = true;
    if (CsbNode* csb = getCsbNode()) csb->play("switch_c", false);
    if (auto* desc = dynamic_cast<eng::ui::Text*>(cancelDesc_)) {
        const PropInfo info = PropConfig::getInstance(false)->findInfo(boosters_[slot].id);
        desc->setString(getLocalString(info.usingTip.c_str()));
    }
}

void PropView::switchToProps() {
    cancelShown_ = false;
    if (CsbNode* csb = getCsbNode()) csb->play("switch_p", false);
}

void PropView::onCancelClicked() {
    postNoti("noti_prop_cancel");
    switchToProps();
}

void PropView::onPropAdd(Slot slot, eng::Ref* object) {
    auto* count = dynamic_cast<CCInt*>(object);
    // Objects that carry no count, and counts of 0 or less, are ignored, so this path can't take
    // boosters away.
    if (!count || count->value <= 0) return;
    Booster& b = boosters_[slot];
    // Take 2 saved and 3 bought: while the slot is unlimited, 5 are saved and the mark stays;
    // otherwise setCount() moves both count and save to 5.
    if (b.count == kUnlimited) {
        // Bought while free in this level: the boosters go to the player's own count.
        writeSavedCount(slot, savedCount(slot) + count->value);
    } else {
        setCount(slot, b.count + count->value);
    }
    paintButton(slot);
    eng::log("PropView: %d of booster %d added", count->value, b.id);
    if (b.count >= 1 || b.count == kUnlimited) {
        postNoti(std::string(b.stem) + "sel");
        switchToCancel(slot);
    }
}

// A counted booster goes from 3 to 2, is repainted and logged, and the bar turns back. An
// unlimited one only turns the bar back: nothing is counted or sent as a usage event. With a count
// of 0 the bar turns back only if its cancel side is showing.
void PropView::onPropUsed(Slot slot) {
    Booster& b = boosters_[slot];
    eng::log("PropView: booster %d used", b.id);
    if (b.count > 0) {
        GameData* data = GameData::getInstance(false);
        UtilsDelegate::getInstance()->logEventNameII(std::string("item_use_") + b.word, "now_level",
                                                     levelInUse_, "value", levelInUse_);
        setCount(slot, b.count - 1);
        paintButton(slot);
        switchToProps();
        const std::string label = (isCoinLevel() ? "challenge_" : "level_") + std::to_string(b.id);
        logEventUseProp(b.id, 1, label, level_ ? level_->id : data->getCurLevelId());
    } else if (b.count == kUnlimited || cancelShown_) {
        switchToProps();
    }
    setPropEnable(true);
}

void PropView::onTopInfoChanged(eng::Ref*) {
    for (int s = 0; s < kSlotCount; ++s) boosters_[s].count = savedCount(static_cast<Slot>(s));
    updatePropState();
}

void PropView::showUnlockTip(eng::ui::Widget* button) {
    if (!button) return;
    // The tip bears its button's tag: another tap on the same button leaves it open, a tap on a
    // different one folds it and opens a new one.
    if (unlockTip_ && unlockTip_->getTag() == button->getTag()) return;
    closeUnlockTip();
    CsbNode* tip = CsbNode::create(kTipLayout, false);
    if (!tip || !button->getParent()) return;
    tip->setTag(button->getTag());
    button->getParent()->addChild(tip, 10);
    // Kept on screen over the outer buttons.
    const float halfScreen = eng::Director::getInstance()->getWinSize().width / 2.f;
    // Measured from the middle of the screen. At a width of 720 the limits are -210 and 210; a
    // button whose parent has its origin at world x 60 gets worldX -300, which is clamped to -210,
    // and the tip moves 90 to the right, its left half just fitting the screen.
    const float worldX = button->getParent()->convertToWorldSpace(eng::Vec2(0.f, 0.f)).x - halfScreen;
    const float x = std::clamp(worldX, -halfScreen + kTipHalfWidth, halfScreen - kTipHalfWidth);
    tip->setPositionX(x - worldX);
    if (auto* text = dynamic_cast<eng::ui::Text*>(tip->getSubNode("root/txt")))
        text->setString(formatWithNumber(getLocalString("unlock_tip"), getPropUnlockLevel(button->getTag())));
    tip->play("show", false);
    unlockTip_ = tip;
    eng::WeakRef<PropView> self(this);
    eng::WeakRef<eng::Node> tipRef(tip);
    listenWithoutClaiming(tip, [self, tipRef](eng::Touch* touch) {
        PropView* view = self;
        eng::Node* t = tipRef;
        if (!view || !t || view->unlockTip_ != t) return;
        eng::Node* box = t->getChildByName("root") ? t->getChildByName("root") : t;
        const eng::Vec2 p = box->convertToNodeSpace(touch->getLocation());
        const float h = kTipSquare / 2.f;
        if (!eng::Rect(-h, -h, kTipSquare, kTipSquare).containsPoint(p)) view->closeUnlockTip();
    });
}

void PropView::closeUnlockTip() {
    auto* tip = dynamic_cast<CsbNode*>(unlockTip_);
    // Cleared before the fold starts: from here on the view is free to open another tip, and a
    // repeated call finds nothing to close.
    unlockTip_ = nullptr;
    if (!tip) return;
    // Gone at the first frame event of its fold, or at its end when the layout names none.
    auto done = std::make_shared<bool>(false);
    // Both callbacks below may fire. The shared flag lets just the first remove the tip; after
    // that the raw pointer may be dangling and must not be used.
    auto removeTip = [tip, done] {
        if (*done) return;
        *done = true;
        tip->removeFromParent();
    };
    tip->setEndFrameCallback(removeTip);
    tip->play("hide", false, [removeTip](const std::string&) { removeTip(); });
}

void PropView::showTipHand(eng::ui::Widget* button) {
    // handShown_ outlives the hand, so once it has been tapped away later paintings don't bring it
    // back.
    if (!button || handShown_ || tipHand_ || GameData::getInstance(false)->getIsGameOver()) return;
    eng::Node* parent = button->getParent();
    eng::Node* grandparent = parent ? parent->getParent() : nullptr;
    CsbNode* hand = grandparent ? CsbNode::create(kHandLayout, false) : nullptr;
    if (!hand) return;
    handShown_ = true;
    // The button's position is in its parent's space. It goes through world space because the hand
    // hangs one level higher, where order 100 can put it over the neighbouring buttons.
    hand->setPosition(grandparent->convertToNodeSpace(parent->convertToWorldSpace(button->getPosition())));
    hand->setVisible(false);
    grandparent->addChild(hand, 100);
    tipHand_ = hand;
    const eng::Size size = button->getContentSize();
    eng::WeakRef<PropView> self(this);
    listenWithoutClaiming(hand, [self, size](eng::Touch* touch) {
        PropView* view = self;
        eng::Node* h = view ? view->tipHand_ : nullptr;
        // A hidden hand takes no notice of touches, so a tap before it appears doesn't remove it.
        if (!h || !h->isVisible()) return;
        const eng::Vec2 p = h->convertToNodeSpace(touch->getLocation());
        // The hand goes when the touch lands in an area of the button's size centred on it; a 100
        // by 80 button gives -50 to 50 across and -40 to 40 up.
        if (!eng::Rect(-size.width / 2.f, -size.height / 2.f, size.width, size.height).containsPoint(p))
            return;
        view->tipHand_ = nullptr;
        h->removeFromParent();
    });
}

void PropView::show() {
    setVisible(true);
    if (CsbNode* csb = getCsbNode()) csb->play("show", false);
    // The toast comes once; while there is no text, tipPending_ stays set for a later show().
    if (tipPending_ && !pendingTipKey_.empty() && !isCoinLevel()) {
        tipPending_ = false;
        const std::string key = pendingTipKey_;
        delay_func([key] { showToast(getLocalString(key.c_str())); }, kToastDelay, this);
    }
    if (tipHand_) {
        eng::WeakRef<PropView> self(this);
        delay_func(
            [self] {
                // The hand is looked up anew, since it may have been removed during the half
                // second.
                PropView* view = self;
                auto* hand = view ? dynamic_cast<CsbNode*>(view->tipHand_) : nullptr;
                if (!hand) return;
                hand->setVisible(true);
                hand->play(0, true);
            },
            kHandDelay, this);
    }
}

void PropView::hide() {
    if (!isVisible()) return;
    // Without a "hide" animation the bar vanishes at once; with one it stays visible until the
    // animation has ended.
    CsbNode* csb = getCsbNode();
    if (!csb || !csb->existAnim("hide")) {
        setVisible(false);
        return;
    }
    eng::WeakRef<PropView> self(this);
    csb->play("hide", false, [self](const std::string&) {
        if (PropView* view = self) view->setVisible(false);
    });
}
